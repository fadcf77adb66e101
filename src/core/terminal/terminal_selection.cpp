#include "terminal/terminal_selection.h"

#include <algorithm>

namespace kivo {

TerminalSelection::TerminalSelection(QObject *parent) : QObject(parent) {}

void TerminalSelection::select(TerminalPoint anchor, TerminalPoint extent) {
    if (anchor == m_anchor && extent == m_extent) {
        return;
    }
    m_anchor = anchor;
    m_extent = extent;
    emit changed();
}

void TerminalSelection::setExtent(TerminalPoint extent) { select(m_anchor, extent); }

void TerminalSelection::clear() { select(m_extent, m_extent); }

void TerminalSelection::dropRows(int count) {
    if (!hasSelection()) {
        return;
    }
    const int first = std::min(m_anchor.row, m_extent.row);
    if (first < count) {
        select({}, {});
        return;
    }
    select({m_anchor.row - count, m_anchor.column}, {m_extent.row - count, m_extent.column});
}

} // namespace kivo
