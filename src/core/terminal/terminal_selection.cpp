#include "terminal/terminal_selection.h"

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

} // namespace kivo
