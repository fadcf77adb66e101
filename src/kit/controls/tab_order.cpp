#include "controls/tab_order.h"

#include <QWidget>

namespace kivo {

namespace {

bool takesTab(const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) != 0; }

// The item and the controls inside it that Tab stops at: those that follow it in the chain first (its own
// children made with it, in their order), then any others.
QList<QWidget *> stopsOf(QWidget *item) {
    QList<QWidget *> stops;
    if (takesTab(item))
        stops.append(item);
    for (QWidget *w = item->nextInFocusChain(); w && w != item && item->isAncestorOf(w); w = w->nextInFocusChain())
        if (takesTab(w))
            stops.append(w);
    for (QWidget *w : item->findChildren<QWidget *>())
        if (takesTab(w) && !w->isWindow() && !stops.contains(w))
            stops.append(w);
    return stops;
}

} // namespace

void followInTabOrder(QWidget *anchor, const QList<QWidget *> &items) {
    if (!anchor)
        return;
    // Qt moves only widgets that take the focus, the anchor included; a column or list that is no stop itself
    // takes it for the moves.
    const Qt::FocusPolicy anchorPolicy = anchor->focusPolicy();
    if (anchorPolicy == Qt::NoFocus)
        anchor->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = anchor;
    for (QWidget *item : items) {
        if (!item)
            continue;
        for (QWidget *stop : stopsOf(item)) {
            if (previous->nextInFocusChain() != stop)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
    if (anchorPolicy == Qt::NoFocus)
        anchor->setFocusPolicy(Qt::NoFocus);
}

} // namespace kivo
