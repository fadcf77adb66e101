#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace kivo {

// One character cell of a console screen. An invalid colour means the view's default colour. A colour picked
// from the 16 basic terminal colours also carries its index, so a view can paint it in its own palette.
struct TerminalCell {
    QString text; // a space for a blank cell; empty for the second half of a wide character
    QColor foreground;
    QColor background;
    int foregroundIndex = -1;
    int backgroundIndex = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool inverse = false;

    bool operator==(const TerminalCell &other) const = default;
};

using TerminalRow = QList<TerminalCell>;

// A position in a model's row space: scroll-back rows first, then the screen rows.
struct TerminalPoint {
    int row = 0;
    int column = 0;

    bool operator==(const TerminalPoint &other) const = default;
};

} // namespace kivo
