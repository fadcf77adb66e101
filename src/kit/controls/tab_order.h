#pragma once

#include <QList>

class QWidget;

namespace kivo {

// Puts `items` into the tab chain right after `anchor`, in the given order, each followed by the controls inside
// it. A widget made after a load otherwise joins the chain at the window's end, behind everything built before
// it, whatever its place on screen. `anchor` need not take the focus itself.
void followInTabOrder(QWidget *anchor, const QList<QWidget *> &items);

} // namespace kivo
