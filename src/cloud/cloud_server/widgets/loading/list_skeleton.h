#pragma once

#include "cloud_server/widgets/loading/skeleton_view.h"

namespace kivo {

// A column of placeholder cards in the theme's card colour, their blocks shimmering in the fixed light greys.
// Subclasses draw one card's blocks.
class ListSkeleton : public SkeletonView {
    Q_OBJECT
public:
    int count() const { return m_count; }
    int margin() const { return m_margin; }
    // The cards' rectangles at the current width.
    QList<QRectF> cardRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    ListSkeleton(int count, int margin, int cardHeight, QWidget *parent);
    virtual void paintCard(QPainter &painter, const QRectF &card) const = 0;
    void paintEvent(QPaintEvent *event) override;

    // A label bar and its value bar stacked in a column starting at `x`.
    void pair(QPainter &painter, qreal x, qreal middle, qreal valueWidth) const;
    // A round button or icon of `diameter` centred on `centre`.
    void dot(QPainter &painter, const QPointF &centre, qreal diameter) const;

private:
    int m_count;
    int m_margin;
    int m_cardHeight;
};

} // namespace kivo
