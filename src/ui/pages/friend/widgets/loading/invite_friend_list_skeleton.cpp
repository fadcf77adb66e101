#include "pages/friend/widgets/loading/invite_friend_list_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "views/ping_pong_animation.h"

#include <QPainter>

namespace kivo {

InviteFriendListSkeleton::InviteFriendListSkeleton(int rows, QWidget *parent)
    : QWidget(parent), m_rows(qMax(0, rows)),
      m_pulse(new PingPongAnimation(0.08, 0.15, kPulseMs, QEasingCurve::InOutQuad, this)) {
    setObjectName(QStringLiteral("InviteFriendListSkeleton"));
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    m_pulse->start();
}

bool InviteFriendListSkeleton::isAnimating() const { return m_pulse->state() == QAbstractAnimation::Running; }

void InviteFriendListSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shape = ThemeHelper::withOpacity(ThemeHelper::textColor(), m_opacity);
    for (int i = 0; i < m_rows; ++i) {
        const qreal middle = i * kRowHeight + kRowHeight / 2.0;
        StylePainter::fillRoundedRect(painter, QRectF(20, middle - 18, 36, 36), 18, shape);
        StylePainter::fillRoundedRect(painter, QRectF(68, middle - 16, 120, 16), 4, shape);
        StylePainter::fillRoundedRect(painter, QRectF(68, middle + 6, 80, 12), 4, shape);
        StylePainter::fillRoundedRect(painter, QRectF(width() - 20 - 64, middle - 16, 64, 32), 6, shape);
    }
}

} // namespace kivo
