#pragma once

#include "controls/tap_area.h"

#include <QRect>

class QVariantAnimation;

namespace kivo {

// A tappable card that grows by `growth` with a deeper shadow while the pointer is over it (150 ms).
// The widget is larger than the card by a margin, so the grown card and its shadow are not clipped;
// place it with setCardGeometry().
class GrowingCard : public TapArea {
    Q_OBJECT
public:
    GrowingCard(qreal growth, int margin, std::function<void()> onTap, QWidget *parent = nullptr);

    // Places the card's resting box (in the parent's coordinates).
    void setCardGeometry(const QRect &card);
    qreal scale() const { return m_scale; }
    // The largest a part of the card painted at `box` is shown: grown.
    QSize grown(QSizeF box) const;

protected:
    // Paints the card into its resting box; the painter is already scaled around the box's centre.
    virtual void paintCard(QPainter &painter, const QRectF &box) = 0;
    virtual qreal cardRadius() const { return 8; }

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateTo(qreal scale);

    qreal m_growth;
    int m_margin;
    qreal m_scale = 1;
    QVariantAnimation *m_animation;
};

} // namespace kivo
