#pragma once

#include <QList>

class QWidget;

namespace kivo {

// Controls made after a load join the tab chain at the window's end, after the page's later buttons. This puts
// them, in their order, where `place` (made with the page) stands in the chain: after the last stop before it.
void placeInTabChain(QWidget *place, const QList<QWidget *> &controls);

} // namespace kivo
