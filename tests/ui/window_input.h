#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace kivo::test {

// A wheel turn under the pointer as the window system delivers it: to the widget under the point, then up
// through its parents until one takes it (a wheel event sent by hand is never passed on to the parents).
inline void wheelAt(QWidget *window, QPoint at, int delta) {
    QWidget *target = window->childAt(at);
    if (!target)
        target = window;
    for (QWidget *w = target; w; w = w->parentWidget()) {
        QWheelEvent event(w->mapFrom(window, QPointF(at)), window->mapToGlobal(QPointF(at)), {}, {0, delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Taken only when handled and accepted, as the application delivers it.
        const bool handled = QCoreApplication::sendEvent(w, &event);
        if ((handled && event.isAccepted()) || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
            return;
    }
}

// A left click where the user sees `point` of `widget`: it reaches whatever lies on top there (false when nothing
// does), and goes up through the parents of that widget while they leave it, as a click of the mouse would.
inline bool clickWhereShown(QWidget *widget, QPoint point) {
    QWidget *top = widget->window();
    const QPoint inWindow = widget->mapTo(top, point);
    QWidget *target = top->childAt(inWindow);
    if (!target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, inWindow));
    return true;
}

} // namespace kivo::test
