#include "controls/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

namespace kivo {

namespace {
QPointer<WheelGuard> g_wheelGuard;

enum class WheelKind { other, dropdown, valueControl };

WheelKind wheelKindOf(const QObject *object) {
    if (qobject_cast<const QComboBox *>(object))
        return WheelKind::dropdown;
    // Scroll bars are for scrolling: they keep the wheel.
    if (qobject_cast<const QScrollBar *>(object))
        return WheelKind::other;
    if (qobject_cast<const QAbstractSpinBox *>(object) || qobject_cast<const QAbstractSlider *>(object) ||
        qobject_cast<const QTabBar *>(object))
        return WheelKind::valueControl;
    return WheelKind::other;
}
} // namespace

void WheelGuard::install() {
    if (g_wheelGuard || !qApp)
        return;
    g_wheelGuard = new WheelGuard(qApp);
    qApp->installEventFilter(g_wheelGuard);
}

bool WheelGuard::takesWheel(const QWidget *widget) {
    switch (wheelKindOf(widget)) {
    case WheelKind::dropdown:
        // Open, its list takes the wheel; closed, a turn over it is meant for the page.
        return false;
    case WheelKind::valueControl:
        return widget->hasFocus();
    case WheelKind::other:
        break;
    }
    return true;
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Polish:
        // The wheel must not hand these the focus on its way to the page.
        if (wheelKindOf(watched) != WheelKind::other) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    case QEvent::Wheel:
        if (watched->isWidgetType() && !takesWheel(static_cast<QWidget *>(watched))) {
            // Not delivered and not accepted: the application passes the turn on to the parent.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo
