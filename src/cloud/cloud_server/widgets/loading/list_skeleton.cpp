#include "cloud_server/widgets/loading/list_skeleton.h"

#include "style/style_painter.h"
#include "theme/theme_helper.h"
#include "theme/tokens/corner_radii.h"
#include "theme/tokens/spacing.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr int kListSkeletonMinWidth = 320;
constexpr qreal kListSkeletonLabelWidth = 48;
constexpr qreal kListSkeletonLabelHeight = 10;
constexpr qreal kListSkeletonValueHeight = 14;
} // namespace

ListSkeleton::ListSkeleton(int count, int margin, int cardHeight, QWidget *parent)
    : SkeletonView(Shimmer::listGreys, parent), m_count(count), m_margin(margin), m_cardHeight(cardHeight) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<QRectF> ListSkeleton::cardRects() const {
    QList<QRectF> rects;
    for (int i = 0; i < m_count; ++i)
        rects.append(QRectF(m_margin, m_margin + i * (m_cardHeight + tokens::spacing().m), width() - 2 * m_margin,
                            m_cardHeight));
    return rects;
}

QSize ListSkeleton::sizeHint() const {
    return {kListSkeletonMinWidth + 2 * m_margin,
            2 * m_margin + m_count * m_cardHeight + qMax(0, m_count - 1) * tokens::spacing().m};
}

QSize ListSkeleton::minimumSizeHint() const { return sizeHint(); }

void ListSkeleton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF &card : cardRects()) {
        StylePainter::fillRoundedRect(painter, card, tokens::radius().large, ThemeHelper::cardColor());
        painter.save();
        painter.setClipRect(card);
        paintCard(painter, card);
        painter.restore();
    }
}

void ListSkeleton::pair(QPainter &painter, qreal x, qreal middle, qreal valueWidth) const {
    block(painter, QRectF(x, middle - kListSkeletonLabelHeight - 3, kListSkeletonLabelWidth, kListSkeletonLabelHeight),
          3);
    block(painter, QRectF(x, middle + 3, valueWidth, kListSkeletonValueHeight), 3);
}

void ListSkeleton::dot(QPainter &painter, const QPointF &centre, qreal diameter) const {
    block(painter, QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter), diameter / 2);
}

} // namespace kivo
