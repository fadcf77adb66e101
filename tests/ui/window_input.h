#pragma once

#include <QCoreApplication>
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

} // namespace kivo::test
