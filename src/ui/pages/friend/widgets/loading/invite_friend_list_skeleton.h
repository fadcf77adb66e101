#pragma once

#include <QWidget>

namespace kivo {

class PingPongAnimation;

// The placeholder of the friend invitation list: rows of a round avatar, a name bar, a line and an
// invite button block, pulsing; it does not scroll.
class InviteFriendListSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPulseMs = 1500;
    static constexpr int kRowHeight = 56;

    explicit InviteFriendListSkeleton(int rows, QWidget *parent = nullptr);

    int rows() const { return m_rows; }
    qreal opacity() const { return m_opacity; }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rows;
    qreal m_opacity = 0.08;
    PingPongAnimation *m_pulse;
};

} // namespace kivo
