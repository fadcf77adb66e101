#include "pages/chat/widgets/chat_skeleton.h"

#include "theme/theme_helper.h"
#include "views/ping_pong_animation.h"

#include <QPainter>

namespace kivo {

namespace {

// Widths of the placeholder name and message bars, so the rows do not look stamped out.
constexpr int kNameWidths[] = {90, 120, 70, 110, 80, 130, 100, 75};
constexpr int kLineWidths[] = {260, 340, 180, 300, 220, 360, 240, 200};

} // namespace

ChatSkeleton::ChatSkeleton(QWidget *parent) : QWidget(parent) {
    m_pulse = new PingPongAnimation(0.0, 1.0, kPulseMs, QEasingCurve::InOutSine, this);
    m_pulse->start();
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

bool ChatSkeleton::isAnimating() const { return m_pulse->state() == QAbstractAnimation::Running; }

QColor ChatSkeleton::shapeColor() const {
    return ThemeHelper::mix(ThemeHelper::withOpacity(ThemeHelper::dividerColor(), 0.5),
                            ThemeHelper::withOpacity(ThemeHelper::cardColor(), 0.8), m_progress);
}

void ChatSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shapeColor());
    const int editorHeight = 48;
    const int left = 12;
    int y = 16;
    for (int i = 0; i < kMessageCount && y + 40 <= height() - editorHeight - 16; ++i) {
        painter.drawEllipse(QRectF(left, y, 40, 40));
        const int maxBar = qMax(40, width() - left - 52 - 24);
        painter.drawRoundedRect(QRectF(left + 52, y + 2, qMin(kNameWidths[i], maxBar), 14), 4, 4);
        painter.drawRoundedRect(QRectF(left + 52, y + 24, qMin(kLineWidths[i], maxBar), 16), 4, 4);
        y += 40 + 20;
    }
    // The editor: a bar between two circles.
    const qreal editorTop = height() - editorHeight - 8 + (editorHeight - 36) / 2.0;
    painter.drawEllipse(QRectF(left + 4, editorTop, 36, 36));
    painter.drawRoundedRect(QRectF(left + 52, editorTop + 4, qMax(0, width() - 2 * left - 104), 28), 14, 14);
    painter.drawEllipse(QRectF(width() - left - 40, editorTop, 36, 36));
}

} // namespace kivo
