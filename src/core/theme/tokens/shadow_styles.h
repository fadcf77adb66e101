#pragma once

#include <QColor>

namespace kivo {

// A drop shadow under a rounded box.
struct ShadowStyle {
    QColor color;
    qreal offsetY = 0;
    qreal blur = 0;
};

struct ShadowStyles {
    ShadowStyle toast;
    ShadowStyle popup;
    ShadowStyle dialog;   // a dialog over a barrier
    ShadowStyle floating; // an undimmed in-window dialog
    ShadowStyle bar;      // a bar floating over a page (the save bar)
    ShadowStyle card;     // a card on a transparent window (the preview card)
    ShadowStyle button;   // a filled button while hovered
    ShadowStyle control;  // a small knob or handle
    ShadowStyle raised;   // a panel raised over the content above it (the expanded chat editor)
};

namespace tokens {
const ShadowStyles &shadow(); // of the current theme
} // namespace tokens

} // namespace kivo
