#include "cloud_server/widgets/loading/package_card_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"

#include <QPainter>

namespace kivo {

PackageCardSkeleton::PackageCardSkeleton(QWidget *parent) : SkeletonView(Pulse{}, parent) {
    setObjectName(QStringLiteral("packageCardSkeleton"));
}

void PackageCardSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, rect(), tokens::radius().large, ThemeHelper::cardColor(),
                                  ThemeHelper::dividerColor());
    const QColor line = ThemeHelper::withOpacity(ThemeHelper::secondaryTextColor(), opacity(0.3));
    const qreal inner = width() - 32;
    block(painter, QRectF(16, 16, inner * 0.7, 16), 4, line);
    block(painter, QRectF(16, 42, inner * 0.55, 12), 4, line);
    for (int i = 0; i < 6; ++i)
        block(painter, QRectF(16, 76 + i * 26, inner, 12), 4, line);
}

} // namespace kivo
