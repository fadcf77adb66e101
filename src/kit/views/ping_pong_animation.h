#pragma once

#include <QVariantAnimation>

namespace kivo {

// Runs from start to end and back again for as long as it lives (floating logos, pulsing placeholders).
class PingPongAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    PingPongAnimation(qreal from, qreal to, int legMs, QEasingCurve curve, QObject *parent);
};

} // namespace kivo
