#pragma once

#include <QtGlobal>

namespace kivo {

// Corner radii of the kit's boxes.
struct CornerRadii {
    qreal small;  // tooltips, menu rows, fields, text buttons
    qreal medium; // buttons, inputs, tooltip bubbles, header buttons' hover wash
    qreal large;  // cards, toasts, popups, bars
    qreal dialog; // dialog cards
};

namespace tokens {
const CornerRadii &radius(); // of the current theme
} // namespace tokens

} // namespace kivo
