#include "views/pull_to_refresh.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace kivo {

PullToRefresh::PullToRefresh(QScrollArea *area, std::function<void()> onRefresh)
    : QObject(area), m_area(area), m_onRefresh(std::move(onRefresh)) {
    area->viewport()->installEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject *, QEvent *event) {
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_area->verticalScrollBar();
        if (wheel->angleDelta().y() > 0 && bar->value() == bar->minimum())
            m_onRefresh();
    }
    return false;
}

} // namespace kivo
