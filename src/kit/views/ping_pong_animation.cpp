#include "views/ping_pong_animation.h"

namespace kivo {

PingPongAnimation::PingPongAnimation(qreal from, qreal to, int legMs, QEasingCurve curve, QObject *parent)
    : QVariantAnimation(parent) {
    setStartValue(from);
    setEndValue(to);
    setDuration(legMs);
    setEasingCurve(curve);
    connect(this, &QVariantAnimation::finished, this, [this] {
        setDirection(direction() == Forward ? Backward : Forward);
        start();
    });
}

} // namespace kivo
