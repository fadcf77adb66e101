#pragma once

#include <QEasingCurve>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace kivo {

// Base of the cloud-server loading placeholders: one block painter for the two looks. A shimmer sweeps a
// lighter band across each block; a pulse runs an opacity back and forth that the subclass applies to its
// theme colours. The animation runs only while the placeholder is shown.
class SkeletonView : public QWidget {
    Q_OBJECT
public:
    // The shimmer's greys: the list placeholders' fixed light greys, or a faint grey over the page.
    enum class Shimmer { listGreys, faintGrey };
    struct Pulse {
        qreal low = 0.5;
        qreal high = 0.8;
        int legMs = 1500;
        QEasingCurve::Type curve = QEasingCurve::Linear;
    };
    // A turning phase 0..1 with no blocks of its own (the progress ring of a picture placeholder).
    struct Spin {
        int turnMs = 1000;
    };

    SkeletonView(Shimmer look, QWidget *parent = nullptr);
    SkeletonView(Pulse pulse, QWidget *parent = nullptr);
    SkeletonView(Spin spin, QWidget *parent = nullptr);

    bool isAnimating() const;
    // The pulse's opacity, or the shimmer's and the spin's phase (0..1).
    qreal value() const { return m_value; }

    static constexpr int kSweepMs = 1400;

protected:
    // A block: under a shimmer it sweeps between the look's greys; under a pulse it is `pulseColor`.
    void block(QPainter &painter, const QRectF &rect, qreal radius, const QColor &pulseColor = {}) const;
    // A block's outline only (fields, outlined buttons), in the shimmer's base grey or `pulseColor`.
    void outline(QPainter &painter, const QRectF &rect, qreal radius, const QColor &pulseColor = {}) const;
    // The pulse's value minus `less`, kept within 0..1.
    qreal opacity(qreal less = 0) const;
    QColor shimmerBase() const;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Kind { shimmer, pulse, spin };
    Kind m_kind;
    Shimmer m_look = Shimmer::listGreys;
    qreal m_value = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace kivo
