#pragma once

#include <QColor>

namespace kivo {

// The self-update screen keeps its dark look whatever the theme.
struct UpdateScreenColors {
    QColor background;
    QColor text;
    QColor secondaryText;
    QColor line;          // the release notes' border
    QColor gradientStart; // the brand gradient: logo glow and progress fill
    QColor gradientEnd;
    QColor closeIdle;
    QColor closeHover;
    QColor track; // the progress bar's empty part
    QColor scrollHandle;
};

namespace tokens {
const UpdateScreenColors &updateScreen(); // of the current theme
} // namespace tokens

} // namespace kivo
