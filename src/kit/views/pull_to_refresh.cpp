#include "views/pull_to_refresh.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace kivo {

PullToRefresh::PullToRefresh(QScrollArea *area, std::function<void()> onRefresh)
    : QObject(area), m_area(area), m_onRefresh(std::move(onRefresh)) {
    m_made.start();
    m_now = [this] { return m_made.elapsed(); };
    area->viewport()->installEventFilter(this);
}

void PullToRefresh::addPlaceholder(QWidget *placeholder) { placeholder->installEventFilter(this); }

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Wheel)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (watched != m_area->viewport()) {
        if (wheel->angleDelta().y() > 0 && m_lastTurn >= 0)
            m_lastTurn = m_now();
        return false;
    }
    const QScrollBar *bar = m_area->verticalScrollBar();
    if (wheel->angleDelta().y() <= 0 || bar->value() != bar->minimum()) {
        m_lastTurn = -1; // any other turn ends the pull
        return false;
    }
    const qint64 now = m_now();
    const bool continues = m_lastTurn >= 0 && now - m_lastTurn < kGestureGapMs;
    m_lastTurn = now;
    if (!continues)
        m_onRefresh();
    return false;
}

} // namespace kivo
