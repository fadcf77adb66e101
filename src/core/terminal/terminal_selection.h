#pragma once

#include "terminal/terminal_cell.h"

#include <QObject>

namespace kivo {

// The selected span of one server's console, shared by every view of that console.
class TerminalSelection : public QObject {
    Q_OBJECT

public:
    explicit TerminalSelection(QObject *parent = nullptr);

    TerminalPoint anchor() const { return m_anchor; }
    TerminalPoint extent() const { return m_extent; }
    bool hasSelection() const { return !(m_anchor == m_extent); }

    // Points are in the model's row space; changed() comes only when a point really moves.
    void select(TerminalPoint anchor, TerminalPoint extent);
    void setExtent(TerminalPoint extent);
    // Collapses the selection where its extent is.
    void clear();
    // The rows above moved up by count (TerminalModel::rowsDropped): the selection follows its text, or goes
    // when its first row is gone.
    void dropRows(int count);

signals:
    void changed();

private:
    TerminalPoint m_anchor;
    TerminalPoint m_extent;
};

} // namespace kivo
