#pragma once

#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace kivo {

// Base of the games area's loading placeholders: subclasses paint blocks with paintBlock(), whose
// highlight sweeps from the card colour to the background colour while the widget is shown.
class ShimmerWidget : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerWidget(QWidget *parent = nullptr);

    bool isSweeping() const;

protected:
    void paintBlock(QPainter &painter, const QRectF &rect, qreal radius = 8) const;
    // Where the highlight stands (0..1), for placeholders that draw their own blocks.
    qreal phase() const { return m_phase; }
    void setSweepMs(int ms);
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_sweep;
    qreal m_phase = 0;
};

} // namespace kivo
