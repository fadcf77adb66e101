#pragma once

#include <QColor>

namespace kivo {

// Feedback colours: toasts, badges, the window's close button.
struct StatusColors {
    QColor success;
    QColor warning;
    QColor error; // brighter than the scheme's error colour, for filled boxes and badges
    QColor info;
    QColor errorPressed;
};

namespace tokens {
const StatusColors &status(); // of the current theme
} // namespace tokens

} // namespace kivo
