#include "cloud_server/widgets/loading/coupon_card_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo {

CouponCardSkeleton::CouponCardSkeleton(QWidget *parent)
    : SkeletonView(Pulse{0.5, 0.8, kPulseMs, QEasingCurve::Linear}, parent) {
    setObjectName(QStringLiteral("couponCardSkeleton"));
    setFixedSize(kWidth, kHeight);
}

void CouponCardSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = tokens::radius().large;
    const QColor divider = ThemeHelper::dividerColor();
    const QColor bar = ThemeHelper::withOpacity(divider, opacity());
    StylePainter::fillRoundedRect(painter, rect(), radius, ThemeHelper::cardColor(), bar);

    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(QRectF(0, 0, kAmountWidth, kHeight), ThemeHelper::withOpacity(divider, opacity(0.3)));
    painter.restore();
    block(painter, QRectF((kAmountWidth - 50) / 2.0, (kHeight - 16) / 2.0, 50, 16), 4, bar);

    // The perforation between the amount and the text.
    const qreal step = qreal(kHeight) / (kDots + 1);
    for (int i = 1; i <= kDots; ++i)
        StylePainter::fillRoundedRect(painter, QRectF(kAmountWidth - 3, i * step - 3, 6, 6), 3,
                                      ThemeHelper::backgroundColor());

    block(painter, QRectF(kAmountWidth + 16, 30, 120, 14), 4, bar);
    block(painter, QRectF(kAmountWidth + 16, 56, 80, 10), 4, bar);
}

} // namespace kivo
