#pragma once

#include <QColor>
#include <QWidget>

namespace kivo {

class PingPongAnimation;

// The animated placeholder owners show while the first page of a conversation loads: eight
// placeholder messages above an editor placeholder, all pulsing in one colour.
class ChatSkeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMessageCount = 8;
    static constexpr int kPulseMs = 1500;

    explicit ChatSkeleton(QWidget *parent = nullptr);

    // The shapes' colour now: the divider colour at 50 % blended towards the card colour at 80 %.
    QColor shapeColor() const;
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PingPongAnimation *m_pulse = nullptr;
    qreal m_progress = 0;
};

} // namespace kivo
