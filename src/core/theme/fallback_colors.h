#pragma once

#include <QColor>

namespace kivo {

// Colours of text styled where no theme is at hand; on screen the theme's values replace them.
struct FallbackColors {
    static QColor text() { return QColor(Qt::white); } // also stands in for a colour text that cannot be read
    static QColor link() { return QColor(0x58, 0x65, 0xF2); }
    static QColor code() { return QColor(0xED, 0x42, 0x45); }
    static QColor codeBackground() { return QColor(0x3F, 0x41, 0x47); }
    static QColor quoteBorder() { return QColor(0x58, 0x65, 0xF2, 0x80); }
};

} // namespace kivo
