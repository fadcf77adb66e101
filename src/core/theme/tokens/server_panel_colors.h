#pragma once

#include <QColor>
#include <array>

namespace kivo {

// A rented server's console: its own dark look in both themes.
struct TerminalPalette {
    QColor background;
    QColor foreground;
    QColor selection;
    std::array<QColor, 16> basic; // black, red, green, yellow, blue, magenta, cyan, white; then the bright ones
};

// The pages of one rented server: power buttons, usage bars, the live charts and the console. The same values
// in both themes, since each colour carries a meaning (green runs, red stops).
struct ServerPanelColors {
    TerminalPalette terminal;
    QColor clearConsole;
    QColor consoleHelp;
    QColor start;
    QColor restart;
    QColor stop;
    QColor inactive; // a power button whose action the state does not allow
    QColor barTrack;
    std::array<QColor, 2> barLow;  // below 80 %
    std::array<QColor, 2> barHigh; // 80 % to below 90 %
    std::array<QColor, 2> barFull; // from 90 %
    std::array<QColor, 2> cpuLine;
    std::array<QColor, 2> memoryLine;
    QColor upload;
    QColor download;
    QColor gameChip;
    int chartLabelSize; // the charts' axis labels and the shortcut groups' headers
    int badgeTextSize;  // the state badge
};

namespace tokens {
const ServerPanelColors &serverPanel(); // of the current theme
} // namespace tokens

} // namespace kivo
