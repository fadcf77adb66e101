#pragma once

#include <QColor>

namespace kivo {

// A picture in a rich-text document that is still loading or failed to load.
struct PicturePlaceholderColors {
    QColor fill;
    QColor icon;
    QColor text;
};

namespace tokens {
const PicturePlaceholderColors &picturePlaceholder(); // of the current theme
} // namespace tokens

} // namespace kivo
