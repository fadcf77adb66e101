#pragma once

#include "terminal/terminal_stored_row.h"

#include <vector>

namespace kivo {

// A ring of the rows that scrolled off a screen: once full, each new row replaces the oldest in place, so the
// memory stays flat however long the stream runs.
class TerminalScrollback {
public:
    explicit TerminalScrollback(int capacity);

    int capacity() const { return m_capacity; }
    int count() const { return m_count; }
    // Index 0 is the oldest row.
    const TerminalStoredRow &at(int index) const;
    // The slot the next row is built in; the oldest row goes if the ring is full. Not counted before commitPush.
    TerminalStoredRow &beginPush();
    void commitPush();
    void popNewest();
    void clear();

private:
    int slot(int index) const { return (m_start + index) % m_capacity; }

    std::vector<TerminalStoredRow> m_rows;
    int m_capacity = 0;
    int m_start = 0;
    int m_count = 0;
};

} // namespace kivo
