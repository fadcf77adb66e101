#pragma once

#include <QWidget>

namespace kivo {

// The track of one upgrade row: the present value as a pale fill, the chosen one as a full fill with the knob at
// its end. Drags propose the value under the pointer (rounded); a value outside current..max is not proposed.
class UpgradeTrack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kKnobSize = 24;
    static constexpr int kDotSize = 12;
    static constexpr int kBarHeight = 8;

    explicit UpgradeTrack(QWidget *parent = nullptr);

    void setValues(int current, int upgraded, int max);
    // Where a value's fill ends, from the track's left edge; 0 when the maximum is 0.
    qreal endOf(int value) const;
    // The value a drag to x proposes, whether taken or not.
    int valueAt(qreal x) const;
    int trackWidth() const { return width() - kKnobSize; }
    // The knob's centre, in the widget.
    QPointF knobCentre() const;

signals:
    void dragged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_current = 0;
    int m_upgraded = 0;
    int m_max = 0;
    bool m_dragging = false;
};

} // namespace kivo
