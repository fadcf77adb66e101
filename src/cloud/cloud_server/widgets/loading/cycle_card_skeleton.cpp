#include "cloud_server/widgets/loading/cycle_card_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"

#include <QPainter>

namespace kivo {

CycleCardSkeleton::CycleCardSkeleton(QWidget *parent) : SkeletonView(Pulse{}, parent) {
    setObjectName(QStringLiteral("cycleCardSkeleton"));
    setFixedSize(kWidth, kHeight);
}

void CycleCardSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StylePainter::fillRoundedRect(painter, rect(), tokens::radius().large, ThemeHelper::cardColor(),
                                  ThemeHelper::dividerColor());
    const QColor bar = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), opacity());
    block(painter, QRectF((kWidth - 72) / 2.0, 22, 72, 16), 4, bar);
    block(painter, QRectF((kWidth - 48) / 2.0, 46, 48, 12), 4, bar);
}

} // namespace kivo
