#include "cloud_server/widgets/loading/processor_node_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QPainter>

namespace kivo {

ProcessorNodeSkeleton::ProcessorNodeSkeleton(QWidget *parent)
    : SkeletonView(Pulse{0.6, 0.8, kPulseMs, QEasingCurve::InOutQuad}, parent) {
    setObjectName(QStringLiteral("processorNodeSkeleton"));
    setFixedHeight(kChipHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ProcessorNodeSkeleton::sizeHint() const {
    return {kCount * kChipWidth + (kCount - 1) * tokens::spacing().m, kChipHeight};
}

void ProcessorNodeSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = ThemeHelper::withOpacity(ThemeHelper::backgroundColor(), opacity(0.1));
    const QColor border = ThemeHelper::withOpacity(ThemeHelper::dividerColor(), opacity());
    const QColor bar = ThemeHelper::withOpacity(ThemeHelper::secondaryTextColor(), opacity(0.3));
    for (int i = 0; i < kCount; ++i) {
        const QRectF chip(i * (kChipWidth + tokens::spacing().m), 0, kChipWidth, kChipHeight);
        StylePainter::fillRoundedRect(painter, chip, tokens::radius().medium, fill, border);
        block(painter, QRectF(chip.center().x() - 72, chip.center().y() - 7, 144, 14), 4, bar);
    }
}

} // namespace kivo
