#include "terminal/terminal_stored_row.h"

#include <algorithm>

namespace kivo {

void TerminalStoredRow::reset(int width) {
    // truncate and clear keep the capacity, so a reused slot allocates nothing once warm.
    m_text.truncate(0);
    m_cellEnds.clear();
    m_runs.clear();
    m_width = std::max(width, 0);
    m_cells = 0;
    m_keptCells = 0;
    m_keptUnits = 0;
    m_keptRuns = 0;
    m_currentStyle = {};
}

void TerminalStoredRow::appendCell(const char32_t *chars, int count, const TerminalStyle &style) {
    if (style != m_currentStyle) {
        m_runs.append({m_cells, style});
        m_currentStyle = style;
    }
    const qsizetype unitsBefore = m_text.size();
    bool blank = false;
    if (chars == nullptr) {
        // The second half of a wide character.
    } else if (count == 0) {
        m_text.append(QLatin1Char(' '));
        blank = true;
    } else {
        for (int i = 0; i < count; ++i) {
            const char32_t c = chars[i];
            if (QChar::requiresSurrogates(c)) {
                m_text.append(QChar(QChar::highSurrogate(c)));
                m_text.append(QChar(QChar::lowSurrogate(c)));
            } else {
                m_text.append(QChar(char16_t(c)));
            }
        }
        blank = count == 1 && chars[0] == U' ';
    }
    const qsizetype units = m_text.size() - unitsBefore;
    if (units != 1 && m_cellEnds.isEmpty()) {
        // Cells so far were one unit each; from here on each cell's end is recorded.
        m_cellEnds.reserve(m_width);
        for (int i = 1; i <= m_cells; ++i) {
            m_cellEnds.append(i);
        }
    }
    if (!m_cellEnds.isEmpty() || units != 1) {
        m_cellEnds.append(int(m_text.size()));
    }
    ++m_cells;
    if (!blank || !style.isDefault()) {
        m_keptCells = m_cells;
        m_keptUnits = int(m_text.size());
        m_keptRuns = m_runs.size();
    }
}

void TerminalStoredRow::appendUnitCells(const char16_t *units, int count, const TerminalStyle &style) {
    if (count <= 0) {
        return;
    }
    if (style != m_currentStyle) {
        m_runs.append({m_cells, style});
        m_currentStyle = style;
    }
    const qsizetype unitsBefore = m_text.size();
    m_text.append(reinterpret_cast<const QChar *>(units), count);
    if (!m_cellEnds.isEmpty()) {
        for (int i = 1; i <= count; ++i) {
            m_cellEnds.append(int(unitsBefore + i));
        }
    }
    const int cellsBefore = m_cells;
    m_cells += count;
    int kept = count;
    if (style.isDefault()) {
        while (kept > 0 && units[kept - 1] == u' ') {
            --kept;
        }
    }
    if (kept > 0) {
        m_keptCells = cellsBefore + kept;
        m_keptUnits = int(unitsBefore + kept);
        m_keptRuns = m_runs.size();
    }
}

void TerminalStoredRow::finish() {
    m_text.truncate(m_keptUnits);
    if (!m_cellEnds.isEmpty()) {
        m_cellEnds.resize(m_keptCells);
    }
    m_runs.resize(m_keptRuns);
    m_cells = m_keptCells;
}

int TerminalStoredRow::cellStart(int column) const {
    if (column <= 0) {
        return 0;
    }
    return cellEnd(column - 1);
}

int TerminalStoredRow::cellEnd(int column) const {
    if (m_cellEnds.isEmpty()) {
        return std::min(column + 1, int(m_text.size()));
    }
    return m_cellEnds[std::min<qsizetype>(column, m_cellEnds.size() - 1)];
}

TerminalStyle TerminalStoredRow::styleAt(int column) const {
    // Runs are few per row; the last one starting at or before the column applies.
    TerminalStyle style;
    for (const StyleRun &run : m_runs) {
        if (run.column > column) {
            break;
        }
        style = run.style;
    }
    return style;
}

QString TerminalStoredRow::cellText(int column) const {
    if (column < 0 || column >= m_cells) {
        return QStringLiteral(" ");
    }
    const int start = cellStart(column);
    return m_text.mid(start, cellEnd(column) - start);
}

TerminalRow TerminalStoredRow::cells() const {
    TerminalRow row;
    row.resize(std::max(m_width, m_cells));
    qsizetype nextRun = 0;
    TerminalStyle style;
    for (int column = 0; column < row.size(); ++column) {
        while (nextRun < m_runs.size() && m_runs[nextRun].column <= column) {
            style = m_runs[nextRun++].style;
        }
        TerminalCell &cell = row[column];
        cell.text = cellText(column);
        if (column >= m_cells) {
            continue;
        }
        if (style.flags & TerminalStyle::HasForeground) {
            cell.foreground = QColor::fromRgb(style.foreground);
            cell.foregroundIndex = style.foregroundIndex;
        }
        if (style.flags & TerminalStyle::HasBackground) {
            cell.background = QColor::fromRgb(style.background);
            cell.backgroundIndex = style.backgroundIndex;
        }
        cell.bold = style.flags & TerminalStyle::Bold;
        cell.italic = style.flags & TerminalStyle::Italic;
        cell.underline = style.flags & TerminalStyle::Underline;
        cell.inverse = style.flags & TerminalStyle::Inverse;
    }
    return row;
}

QString TerminalStoredRow::text(int first, int last) const {
    first = std::max(first, 0);
    if (last < 0 || last >= m_cells) {
        last = m_cells - 1;
    }
    if (first > last) {
        return {};
    }
    const int start = cellStart(first);
    QString result = m_text.mid(start, cellEnd(last) - start);
    qsizetype end = result.size();
    while (end > 0 && result[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    result.truncate(end);
    return result;
}

} // namespace kivo
