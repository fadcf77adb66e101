#include "pages/game/stack_focus.h"

#include "overlay/modal_focus.h"

#include <QApplication>
#include <QStackedWidget>

namespace kivo {

void showKeepingFocus(QStackedWidget *stack, QWidget *page) {
    QWidget *focus = QApplication::focusWidget();
    QWidget *old = stack->currentWidget();
    const bool held = focus && (focus == stack || (old && old != page && old->isAncestorOf(focus)));
    if (held && focus != stack)
        stack->setFocus(Qt::OtherFocusReason);
    stack->setCurrentWidget(page);
    if (!held)
        return;
    const QList<QWidget *> stops = modal_focus::tabChain(page);
    if (!stops.isEmpty())
        stops.first()->setFocus(Qt::OtherFocusReason);
}

} // namespace kivo
