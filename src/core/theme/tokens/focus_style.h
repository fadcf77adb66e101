#pragma once

#include <QColor>

namespace kivo {

// The mark of the control that has the keyboard focus: a ring along the control's edge, in a colour that stands
// out on the page and on filled buttons alike.
struct FocusStyle {
    QColor ring;
    qreal width = 2;
};

namespace tokens {
const FocusStyle &focus(); // of the current theme
} // namespace tokens

} // namespace kivo
