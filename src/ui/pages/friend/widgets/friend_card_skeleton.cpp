#include "pages/friend/widgets/friend_card_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "views/ping_pong_animation.h"

#include <QPainter>

namespace kivo {

namespace {

// One placeholder block: a rounded box of a width, a height and a corner radius.
struct SkeletonItem {
    qreal width;
    qreal height;
    qreal radius;
};

} // namespace

FriendCardSkeleton::FriendCardSkeleton(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FriendCardSkeleton"));
    m_pulse = new PingPongAnimation(0.08, 0.12, kPulseMs, QEasingCurve::InOutSine, this);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    m_pulse->start();
}

bool FriendCardSkeleton::isAnimating() const { return m_pulse->state() == QAbstractAnimation::Running; }

void FriendCardSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, rect(), 8, ThemeHelper::cardColor());
    const QColor shape = ThemeHelper::withOpacity(ThemeHelper::textColor(), m_opacity);
    const auto draw = [&](qreal x, qreal y, const SkeletonItem &item) {
        StylePainter::fillRoundedRect(painter, QRectF(x, y, item.width, item.height), item.radius, shape);
    };
    const qreal middle = height() / 2.0;
    draw(16, middle - 24, {48, 48, 24});
    draw(76, middle - 18, {qMin<qreal>(100, width() - 160), 16, 4});
    draw(76, middle + 4, {qMin<qreal>(60, width() - 160), 12, 4});
    draw(width() - 16 - 32 - 8 - 32, middle - 16, {32, 32, 16});
    draw(width() - 16 - 32, middle - 16, {32, 32, 16});
}

} // namespace kivo
