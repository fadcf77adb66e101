#include "cloud_server/widgets/loading/egg_grid_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QPainter>

namespace kivo {

EggGridSkeleton::EggGridSkeleton(QWidget *parent) : SkeletonView(Pulse{}, parent) {
    setObjectName(QStringLiteral("eggGridSkeleton"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int EggGridSkeleton::columnsFor(int width) { return qMax(1, width / kColumnWidth); }

qreal EggGridSkeleton::cardWidthFor(int width) {
    const int columns = columnsFor(width);
    if (columns == 1)
        return qMin(width, kSingleMaxWidth);
    return qreal(width - tokens::spacing().m * (columns - 1)) / columns;
}

QList<QRectF> EggGridSkeleton::cardRects() const {
    const int columns = columnsFor(width());
    const qreal cardWidth = cardWidthFor(width());
    QList<QRectF> rects;
    for (int i = 0; i < kCount; ++i)
        rects.append(QRectF((i % columns) * (cardWidth + tokens::spacing().m),
                            (i / columns) * (kCardHeight + tokens::spacing().l), cardWidth, kCardHeight));
    return rects;
}

int EggGridSkeleton::heightForWidth(int width) const {
    const int columns = columnsFor(width);
    const int rows = (kCount + columns - 1) / columns;
    return rows * kCardHeight + (rows - 1) * tokens::spacing().l;
}

QSize EggGridSkeleton::sizeHint() const {
    const int width = kCount * kColumnWidth;
    return {width, heightForWidth(width)};
}

void EggGridSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor shade = ThemeHelper::secondaryTextColor();
    const qreal radius = tokens::radius().large;
    for (const QRectF &card : cardRects()) {
        StylePainter::fillRoundedRect(painter, card, radius, ThemeHelper::cardColor());
        const qreal w = card.width();
        const qreal x = card.left() + 12;
        block(painter, QRectF(card.left(), card.top(), w, 120), radius, ThemeHelper::withOpacity(shade, opacity(0.3)));
        block(painter, QRectF(x, card.top() + 132, w * 0.7, 16), 4, ThemeHelper::withOpacity(shade, opacity(0.3)));
        const QColor line = ThemeHelper::withOpacity(shade, opacity(0.4));
        block(painter, QRectF(x, card.top() + 158, w * 0.9 - 12, 10), 4, line);
        block(painter, QRectF(x, card.top() + 176, w * 0.7, 10), 4, line);
        const QColor button = ThemeHelper::withOpacity(shade, opacity(0.5));
        block(painter, QRectF(x, card.bottom() - 12 - 24, 60, 24), 6, button);
        block(painter, QRectF(x + 60 + 8, card.bottom() - 12 - 24, 40, 24), 6, button);
    }
}

} // namespace kivo
