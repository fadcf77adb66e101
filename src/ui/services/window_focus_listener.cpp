#include "services/window_focus_listener.h"

#include "services/window_service.h"

#include <QEvent>
#include <QWidget>

namespace kivo {

WindowFocusListener::WindowFocusListener(QWidget *window, WindowService &service, int saveDelayMs)
    : QObject(window), m_service(service) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { m_service.saveWindowSize(); });
    window->installEventFilter(this);
}

bool WindowFocusListener::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            m_saveTimer.start(); // restarts: only the last change of a burst is saved
        else if (event->type() == QEvent::WindowActivate)
            m_service.notifyFocusListeners();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kivo
