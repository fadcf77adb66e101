#pragma once

#include <QFont>

namespace kivo {

// `font` at a pixel size, bold or not.
inline QFont pixelFont(QFont font, int pixelSize, bool bold) {
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace kivo
