#include "cloud_server/widgets/loading/server_list_skeleton.h"

#include "cloud_server/widgets/cloud_server_metrics.h"
#include "style/icon_font.h"
#include "theme/tokens/spacing.h"

#include <QPainter>

namespace kivo {

namespace {
constexpr qreal kServerSkeletonButton = 28;
constexpr qreal kServerSkeletonUsageRow = 16;
constexpr qreal kServerSkeletonUsageGap = 6;
constexpr qreal kServerSkeletonUsageBar = 56;
} // namespace

ServerListSkeleton::ServerListSkeleton(QWidget *parent)
    : ListSkeleton(kCount, tokens::spacing().l, kCardHeight, parent) {
    setObjectName(QStringLiteral("serverListSkeleton"));
}

void ServerListSkeleton::paintCard(QPainter &painter, const QRectF &card) const {
    block(painter, QRectF(card.left(), card.top(), cloud_metrics::kServerStripWidth, card.height()), 0);
    const qreal left = card.left() + cloud_metrics::kServerStripWidth + tokens::spacing().l;
    const qreal top = card.top() + tokens::spacing().l;
    const qreal inner = card.right() - tokens::spacing().l - left;

    // Three fifths: the thumbnail beside the name and two short lines.
    block(painter, QRectF(left, top, cloud_metrics::kServerThumbSize, cloud_metrics::kServerThumbSize), 8);
    const qreal textLeft = left + cloud_metrics::kServerThumbSize + 12;
    const qreal textWidth = qMax<qreal>(0, inner * 3 / 5 - cloud_metrics::kServerThumbSize - 12);
    block(painter, QRectF(textLeft, top + 2, qMin<qreal>(140, textWidth), 18), 4);
    block(painter, QRectF(textLeft, top + 30, qMin<qreal>(120, textWidth), 12), 4);
    block(painter, QRectF(textLeft, top + 50, qMin<qreal>(90, textWidth), 12), 4);

    // Two fifths, from the right edge: the power buttons, the chip before them, the usage rows at the bottom.
    const qreal right = card.right() - tokens::spacing().l;
    const QStringList icons{QStringLiteral("play_arrow"), QStringLiteral("refresh"), QStringLiteral("stop")};
    for (int i = 0; i < icons.size(); ++i) {
        const QRectF square(right - (icons.size() - i) * kServerSkeletonButton -
                                (icons.size() - 1 - i) * tokens::spacing().s,
                            top, kServerSkeletonButton, kServerSkeletonButton);
        outline(painter, square, 6);
        IconFont::paint(painter, square.adjusted(6, 6, -6, -6), icons.at(i), shimmerBase());
    }
    const qreal buttonsLeft = right - icons.size() * kServerSkeletonButton - (icons.size() - 1) * tokens::spacing().s;
    block(painter, QRectF(buttonsLeft - 12 - 64, top + 2, 64, 24), 6);

    const qreal rowsTop =
        card.bottom() - tokens::spacing().l - 3 * kServerSkeletonUsageRow - 2 * kServerSkeletonUsageGap;
    for (int i = 0; i < 3; ++i) {
        const qreal y = rowsTop + i * (kServerSkeletonUsageRow + kServerSkeletonUsageGap);
        const qreal middle = y + kServerSkeletonUsageRow / 2;
        const QRectF limit(right - kServerSkeletonUsageBar, middle - 5, kServerSkeletonUsageBar, 10);
        const QRectF slash(limit.left() - 14, y, 14, kServerSkeletonUsageRow);
        const QRectF current(slash.left() - kServerSkeletonUsageBar, middle - 5, kServerSkeletonUsageBar, 10);
        block(painter, limit, 3);
        painter.setPen(shimmerBase());
        painter.drawText(slash, Qt::AlignCenter, QStringLiteral("/"));
        block(painter, current, 3);
        block(painter, QRectF(current.left() - 8 - 14, middle - 7, 14, 14), 3);
    }
}

} // namespace kivo
