#pragma once

#include "terminal/terminal_cell.h"

#include <QList>
#include <QRgb>
#include <QString>

namespace kivo {

// The look of a cell, kept as plain values so a row holds one per run of equal cells, not one per cell.
struct TerminalStyle {
    enum Flag : quint8 {
        HasForeground = 1,
        HasBackground = 2,
        Bold = 4,
        Italic = 8,
        Underline = 16,
        Inverse = 32,
    };

    QRgb foreground = 0;
    QRgb background = 0;
    qint8 foregroundIndex = -1; // 0 to 15 for a basic colour
    qint8 backgroundIndex = -1;
    quint8 flags = 0;

    bool isDefault() const { return flags == 0; }
    bool operator==(const TerminalStyle &other) const = default;
};

// A row in compact form. A blank cell is a space; the second half of a wide character adds nothing to the text.
// Trailing blank cells without a style are not stored.
class TerminalStoredRow {
public:
    struct StyleRun {
        int column = 0;
        TerminalStyle style;
    };

    // Starts a new row of the given width, keeping the storage of the previous one.
    void reset(int width);
    // chars: the cell's characters; none for a blank cell, a null pointer for the second half of a wide character.
    void appendCell(const char32_t *chars, int count, const TerminalStyle &style);
    // `count` cells of one look, each one UTF-16 unit (a space for a blank cell): what appendCell would store for
    // each, in one step.
    void appendUnitCells(const char16_t *units, int count, const TerminalStyle &style);
    void finish();

    int width() const { return m_width; }
    int storedCells() const { return m_cellEnds.isEmpty() ? int(m_text.size()) : int(m_cellEnds.size()); }
    TerminalRow cells() const;
    TerminalStyle styleAt(int column) const;
    QString cellText(int column) const;
    // The text of the cells first..last (clamped to the row), trailing blanks trimmed.
    QString text(int first = 0, int last = -1) const;

private:
    int cellStart(int column) const;
    int cellEnd(int column) const;

    QString m_text;
    QList<int> m_cellEnds;  // empty while every cell is exactly one UTF-16 unit
    QList<StyleRun> m_runs; // a run lasts until the next; before the first, cells have no style
    int m_width = 0;
    int m_cells = 0;
    int m_keptCells = 0;
    int m_keptUnits = 0;
    qsizetype m_keptRuns = 0;
    TerminalStyle m_currentStyle;
};

} // namespace kivo
