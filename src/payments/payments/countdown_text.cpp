#include "payments/countdown_text.h"

#include "payments/payment_text.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"

#include <QTimer>

namespace kivo {

CountdownText::CountdownText(int initialCountdown, int refreshSecond, std::function<void()> onRefresh, int tickMs,
                             QWidget *parent)
    : QLabel(parent), m_countdown(initialCountdown), m_refreshSecond(refreshSecond), m_onRefresh(std::move(onRefresh)) {
    setObjectName(QStringLiteral("countdownText"));
    setFont(pixelFont(font(), 12, false));
    setAlignment(Qt::AlignCenter);
    payment_text::setColor(this, ThemeHelper::secondaryTextColor());
    m_timer = new QTimer(this);
    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, &CountdownText::tick);
    m_timer->start();
    showCount();
}

void CountdownText::setInitialCountdown(int value) {
    m_countdown = value;
    showCount();
}

void CountdownText::tick() {
    if (m_countdown < 1) {
        m_countdown = m_refreshSecond;
        const auto refresh = m_onRefresh;
        showCount();
        if (refresh)
            refresh(); // may replace this line
        return;
    }
    --m_countdown;
    showCount();
}

void CountdownText::showCount() {
    setText(QStringLiteral("二维码剩余") + QString::number(m_countdown) + QStringLiteral("秒刷新"));
}

} // namespace kivo
