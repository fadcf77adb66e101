#pragma once

#include <QColor>

namespace kivo {

// The captcha's card stays light whatever the theme.
struct CaptchaColors {
    QColor card;
    QColor handle; // the handle at rest
    QColor track;
    QColor trackBorder;
    QColor loading; // the picture area before its picture arrives
    QColor mutedText;
    QColor arrow; // the arrow on the resting handle
};

namespace tokens {
const CaptchaColors &captcha(); // of the current theme
} // namespace tokens

} // namespace kivo
