#include "terminal/terminal_scrollback.h"

#include <algorithm>

namespace kivo {

TerminalScrollback::TerminalScrollback(int capacity) : m_capacity(std::max(capacity, 0)) {}

const TerminalStoredRow &TerminalScrollback::at(int index) const {
    Q_ASSERT(index >= 0 && index < m_count);
    return m_rows[size_t(slot(index))];
}

TerminalStoredRow &TerminalScrollback::beginPush() {
    Q_ASSERT(m_capacity > 0);
    if (m_count < m_capacity) {
        // Slots are kept across clear() and pops, with their storage.
        const int next = slot(m_count);
        if (size_t(next) >= m_rows.size()) {
            m_rows.resize(size_t(next) + 1);
        }
        return m_rows[size_t(next)];
    }
    return m_rows[size_t(m_start)];
}

void TerminalScrollback::commitPush() {
    if (m_count < m_capacity) {
        ++m_count;
    } else {
        m_start = (m_start + 1) % m_capacity;
    }
}

void TerminalScrollback::popNewest() {
    if (m_count > 0) {
        --m_count;
    }
}

void TerminalScrollback::clear() {
    m_start = 0;
    m_count = 0;
}

} // namespace kivo
