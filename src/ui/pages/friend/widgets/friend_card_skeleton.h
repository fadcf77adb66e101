#pragma once

#include <QWidget>

namespace kivo {

class PingPongAnimation;

// The placeholder of one friend card: a flat card with a round block, two bars and two small round
// blocks, every block pulsing in the text colour between 8 % and 12 % opacity.
class FriendCardSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulseMs = 1500;

    explicit FriendCardSkeleton(QWidget *parent = nullptr);

    qreal opacity() const { return m_opacity; }
    bool isAnimating() const;
    QSize sizeHint() const override { return {240, 72}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PingPongAnimation *m_pulse = nullptr;
    qreal m_opacity = 0.08;
};

} // namespace kivo
