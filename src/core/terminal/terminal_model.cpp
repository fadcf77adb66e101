#include "terminal/terminal_model.h"

#include "terminal/terminal_plain_line.h"

#include <QMetaObject>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>
#include <vterm.h>

namespace kivo {

namespace {

constexpr char32_t kWideCharacterTail = 0xFFFFFFFF;

QRgb terminalRgb(const VTermScreen *screen, VTermColor colour) {
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return qRgb(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

qint8 terminalBasicIndex(const VTermColor &colour) {
    return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16 ? qint8(colour.indexed.idx) : qint8(-1);
}

TerminalStyle terminalCellStyle(const VTermScreen *screen, const VTermScreenCell &cell) {
    TerminalStyle style;
    if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
        style.foreground = terminalRgb(screen, cell.fg);
        style.foregroundIndex = terminalBasicIndex(cell.fg);
        style.flags |= TerminalStyle::HasForeground;
    }
    if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
        style.background = terminalRgb(screen, cell.bg);
        style.backgroundIndex = terminalBasicIndex(cell.bg);
        style.flags |= TerminalStyle::HasBackground;
    }
    if (cell.attrs.bold) {
        style.flags |= TerminalStyle::Bold;
    }
    if (cell.attrs.italic) {
        style.flags |= TerminalStyle::Italic;
    }
    if (cell.attrs.underline != VTERM_UNDERLINE_OFF) {
        style.flags |= TerminalStyle::Underline;
    }
    if (cell.attrs.reverse) {
        style.flags |= TerminalStyle::Inverse;
    }
    return style;
}

void restoreTerminalColour(VTermColor &colour, QRgb rgb, qint8 basicIndex) {
    if (basicIndex >= 0) {
        vterm_color_indexed(&colour, uint8_t(basicIndex));
    } else {
        vterm_color_rgb(&colour, uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
    }
}

bool sameColour(const VTermColor &a, const VTermColor &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether two cells look the same to terminalCellStyle().
bool sameLook(const VTermScreenCell &a, const VTermScreenCell &b) {
    return sameColour(a.fg, b.fg) && sameColour(a.bg, b.bg) && a.attrs.bold == b.attrs.bold &&
           a.attrs.italic == b.attrs.italic && a.attrs.underline == b.attrs.underline &&
           a.attrs.reverse == b.attrs.reverse;
}

// A blank cell without a look, which a stored row leaves out at its end.
bool isPlainBlank(const VTermScreenCell &cell) {
    return (cell.chars[0] == 0 || (cell.chars[0] == U' ' && cell.chars[1] == 0)) &&
           VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) && !cell.attrs.bold &&
           !cell.attrs.italic && cell.attrs.underline == VTERM_UNDERLINE_OFF && !cell.attrs.reverse;
}

// One UTF-16 unit for a cell holding one character of the basic plane, or a blank one; 0 for any other cell.
char16_t singleUnit(const VTermScreenCell &cell) {
    const uint32_t c = cell.chars[0];
    if (c == 0) {
        return u' ';
    }
    if (cell.chars[1] != 0 || c == kWideCharacterTail || c >= 0x10000 || QChar::isSurrogate(c)) {
        return 0;
    }
    return char16_t(c);
}

// The first `count` cells of a screen row of `columns`, in scratch cells valid until the next call on this thread:
// read per row while painting and per pushed row while streaming, so not allocated each time.
const VTermScreenCell *screenCells(VTermScreen *screen, int row, int count, int columns) {
    thread_local std::vector<VTermScreenCell> cells;
    cells.resize(size_t(columns));
    for (int column = 0; column < count; ++column) {
        vterm_screen_get_cell(screen, VTermPos{row, column}, &cells[size_t(column)]);
    }
    return cells.data();
}

// A row of `width` cells, of which the first `count` are given and the rest are blanks without a look.
void storeTerminalCells(const VTermScreen *screen, const VTermScreenCell *cells, int count, int width,
                        TerminalStoredRow &out) {
    out.reset(width);
    // Trailing blanks without a look are not stored, so they are not read either.
    int end = count;
    while (end > 0 && isPlainBlank(cells[end - 1])) {
        --end;
    }
    // Cells of one look and one unit each go in together; the look is worked out once for each run.
    std::array<char16_t, 512> units{};
    int pending = 0;
    TerminalStyle style;
    const VTermScreenCell *styled = nullptr;
    for (int column = 0; column < end; ++column) {
        const VTermScreenCell &cell = cells[column];
        if (styled == nullptr || !sameLook(cell, *styled)) {
            out.appendUnitCells(units.data(), pending, style);
            pending = 0;
            style = terminalCellStyle(screen, cell);
            styled = &cell;
        }
        const char16_t unit = singleUnit(cell);
        if (unit != 0 && pending < int(units.size())) {
            units[size_t(pending++)] = unit;
            continue;
        }
        out.appendUnitCells(units.data(), pending, style);
        pending = 0;
        if (unit != 0) {
            units[size_t(pending++)] = unit;
            continue;
        }
        if (cell.chars[0] == kWideCharacterTail) {
            out.appendCell(nullptr, 0, style);
            continue;
        }
        int length = 0;
        while (length < VTERM_MAX_CHARS_PER_CELL && cell.chars[length] != 0) {
            ++length;
        }
        static_assert(sizeof(char32_t) == sizeof(uint32_t));
        out.appendCell(reinterpret_cast<const char32_t *>(cell.chars), length, style);
    }
    out.appendUnitCells(units.data(), pending, style);
    out.finish();
}

} // namespace

// libvterm's screen calls back through these; user is the model.
struct TerminalModelCallbacks {
    static TerminalModel &model(void *user) { return *static_cast<TerminalModel *>(user); }

    static int damage(VTermRect, void *user) {
        model(user).scheduleChanged();
        return 1;
    }

    static int moverect(VTermRect, VTermRect, void *user) {
        model(user).scheduleChanged();
        return 1;
    }

    static int movecursor(VTermPos, VTermPos, int, void *user) {
        model(user).scheduleChanged();
        return 1;
    }

    static int settermprop(VTermProp prop, VTermValue *value, void *user) {
        TerminalModel &self = model(user);
        switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            if (self.m_cursorVisible != bool(value->boolean)) {
                self.m_cursorVisible = value->boolean;
                self.scheduleChanged();
            }
            return 1;
        case VTERM_PROP_ALTSCREEN:
            // Everything stays on the main screen, where the scroll-back is kept.
            return 0;
        case VTERM_PROP_REVERSE:
            // Whole-screen reverse video is taken back after the write; a log has no use for it.
            self.m_reverseRequested = value->boolean;
            return 1;
        default:
            // Titles, cursor shapes and mouse modes do nothing here.
            return 1;
        }
    }

    static int bell(void *) { return 1; }

    static int resize(int, int, void *) { return 1; }

    // A row that left the top of the screen: its first `count` cells, the rest blank without a look.
    static void pushRow(TerminalModel &self, const VTermScreenCell *cells, int count) {
        if (self.m_scrollback.count() == self.m_scrollback.capacity()) {
            ++self.m_droppedRows; // the oldest row goes (or this one, without a scroll-back)
        }
        if (self.m_scrollback.capacity() == 0) {
            return;
        }
        storeTerminalCells(self.m_screen, cells, count, self.m_columns, self.m_scrollback.beginPush());
        self.m_scrollback.commitPush();
        self.scheduleChanged();
    }

    static int pushline(int columns, const VTermScreenCell *cells, void *user) {
        pushRow(model(user), cells, columns);
        return 1;
    }

    static int popline(int columns, VTermScreenCell *cells, void *user) {
        TerminalModel &self = model(user);
        if (self.m_scrollback.count() == 0) {
            return 0;
        }
        const TerminalStoredRow &row = self.m_scrollback.at(self.m_scrollback.count() - 1);
        VTermColor defaultForeground;
        VTermColor defaultBackground;
        vterm_state_get_default_colors(self.m_state, &defaultForeground, &defaultBackground);
        const int stored = row.storedCells();
        for (int column = 0; column < columns; ++column) {
            VTermScreenCell &cell = cells[column];
            cell = {};
            const QString text = column < stored ? row.cellText(column) : QString();
            const bool wide = column + 1 < stored && row.cellText(column + 1).isEmpty();
            // A row stored wider than the screen can have a wide character half past the last column; the
            // emulator would write its right half off the row, so that column stays blank.
            const bool cut = wide && column + 1 >= columns;
            if (column < stored && text.isEmpty()) {
                cell.chars[0] = kWideCharacterTail;
            } else if (!cut) {
                int length = 0;
                for (const char32_t c : text.toUcs4()) {
                    if (length < VTERM_MAX_CHARS_PER_CELL) {
                        cell.chars[length++] = c;
                    }
                }
            }
            cell.width = wide && !cut ? 2 : 1;
            const TerminalStyle style = row.styleAt(column);
            cell.fg = defaultForeground;
            cell.bg = defaultBackground;
            if (style.flags & TerminalStyle::HasForeground) {
                restoreTerminalColour(cell.fg, style.foreground, style.foregroundIndex);
            }
            if (style.flags & TerminalStyle::HasBackground) {
                restoreTerminalColour(cell.bg, style.background, style.backgroundIndex);
            }
            cell.attrs.bold = (style.flags & TerminalStyle::Bold) != 0;
            cell.attrs.italic = (style.flags & TerminalStyle::Italic) != 0;
            cell.attrs.underline = (style.flags & TerminalStyle::Underline) != 0 ? VTERM_UNDERLINE_SINGLE : 0;
            cell.attrs.reverse = (style.flags & TerminalStyle::Inverse) != 0;
        }
        self.m_scrollback.popNewest();
        self.scheduleChanged();
        return 1;
    }

    static void dropOutput(const char *, size_t, void *) {}

    static constexpr VTermScreenCallbacks screen{
        .damage = damage,
        .moverect = moverect,
        .movecursor = movecursor,
        .settermprop = settermprop,
        .bell = bell,
        .resize = resize,
        .sb_pushline = pushline,
        .sb_popline = popline,
    };

    // While the model pushes the rows that leave the top itself.
    static constexpr VTermScreenCallbacks screenPushingNothing = [] {
        VTermScreenCallbacks callbacks = screen;
        callbacks.sb_pushline = nullptr;
        return callbacks;
    }();
};

TerminalModel::TerminalModel(QObject *parent)
    : TerminalModel(kDefaultColumns, kDefaultRows, kScrollbackLines, parent) {}

TerminalModel::TerminalModel(int columns, int rows, int scrollbackLines, QObject *parent)
    : QObject(parent), m_scrollback(scrollbackLines), m_columns(std::max(columns, kMinColumns)),
      m_rows(std::max(rows, 1)) {
    m_vterm = vterm_new(m_rows, m_columns);
    vterm_set_utf8(m_vterm, 1);
    // Whatever the terminal would answer (device reports and the like) goes nowhere.
    vterm_output_set_callback(m_vterm, &TerminalModelCallbacks::dropOutput, nullptr);
    m_state = vterm_obtain_state(m_vterm);
    m_screen = vterm_obtain_screen(m_vterm);
    vterm_screen_reset(m_screen, 1);
    // The alternate screen is never enabled, so programs that ask for it keep writing to the main one.
    vterm_screen_set_callbacks(m_screen, &TerminalModelCallbacks::screen, this);
    vterm_screen_set_damage_merge(m_screen, VTERM_DAMAGE_SCREEN);
    forgetPlainRows();
}

TerminalModel::~TerminalModel() { vterm_free(m_vterm); }

void TerminalModel::write(QByteArrayView utf8) {
    if (utf8.isEmpty()) {
        return;
    }
    feed(utf8);
    forgetPlainRows();
    vterm_screen_flush_damage(m_screen);
    takeBackReverse();
    reportDroppedRows();
}

void TerminalModel::forgetPlainRows() { m_plainCells.assign(size_t(m_rows), -1); }

void TerminalModel::feed(QByteArrayView bytes) {
    // Server bytes reach the library only through the fence (see terminal_input_fence.cpp).
    m_fence.feed(bytes.data(), size_t(bytes.size()),
                 [this](const char *piece, size_t size) { vterm_input_write(m_vterm, piece, size); });
}

void TerminalModel::takeBackReverse() {
    if (m_reverseRequested) {
        VTermValue off{};
        off.boolean = 0;
        vterm_state_set_termprop(m_state, VTERM_PROP_REVERSE, &off);
        m_reverseRequested = false;
    }
}

void TerminalModel::writeLines(std::span<const QString> lines, QByteArrayView whileCursorShows) {
    for (std::size_t next = 0; next < lines.size();) {
        if (m_cursorVisible && !whileCursorShows.isEmpty()) {
            feed(whileCursorShows);
            forgetPlainRows();
        }
        // A prefix still due before every line, or one that turned the screen to reverse for the line after it,
        // keeps the lines apart.
        const bool lineByLine = (m_cursorVisible && !whileCursorShows.isEmpty()) || m_reverseRequested;
        const auto run = lineByLine ? 0 : std::size_t(plainRun(lines.subspan(next)));
        if (run > 0) {
            scrollInRun(lines.subspan(next, run));
            next += run;
            continue;
        }
        m_lineBytes = lines[next++].toUtf8();
        m_lineBytes.append("\r\n");
        feed(m_lineBytes);
        forgetPlainRows();
        // As at the end of each write: the reverse screen must not reach the rows later lines push out.
        takeBackReverse();
    }
    vterm_screen_flush_damage(m_screen);
    reportDroppedRows();
}

// A run of plain lines (see terminal_plain_line.h) written from the bottom row's start of a screen that scrolls whole,
// none wider than the screen: the line break after each scrolls the screen one row, erasing the new bottom row in the
// pen's default look. After the first line has scrolled so, scrolling once by all the others and writing them into
// the rows that freed leaves the same rows, scroll-back and cursor, and the library moves the screen once for them
// instead of once a line. How many lines from the start form such a run, the first included; 0 for none.
qsizetype TerminalModel::plainRun(std::span<const QString> lines) {
    // A screen too short gains nothing. With the bottom row known blank even one line goes in as a run, which keeps
    // the rows known; otherwise the first line is written as it comes, and a run needs two more to gain.
    if (m_rows < 3 || lines.empty() || !m_fence.idle() || m_fence.scrollMarginsSet()) {
        return 0;
    }
    const bool bottomBlank = m_plainCells.back() == 0;
    const qsizetype shortest = bottomBlank ? 1 : 3;
    if (qsizetype(lines.size()) < shortest) {
        return 0;
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(m_state, &cursor);
    if (cursor.row != m_rows - 1 || cursor.col != 0 || !terminalPenIsDefault(m_state)) {
        return 0;
    }
    // A row of double width or height holds half the characters and keeps its look as the screen moves: lines go
    // in one by one while the screen shows one.
    for (int row = 0; row < m_rows; ++row) {
        const VTermLineInfo *line = vterm_state_get_lineinfo(m_state, row);
        if (line && (line->doublewidth || line->doubleheight)) {
            return 0;
        }
    }
    // At most a screen less one scrolled at once, after the first line unless the bottom row is known blank.
    const auto most = std::min<qsizetype>(qsizetype(lines.size()), bottomBlank ? m_rows - 1 : m_rows);
    m_runWidths.clear();
    for (qsizetype run = 0; run < most; ++run) {
        const int width = terminalPlainWidth(lines[std::size_t(run)]);
        if (width < 0 || width > m_columns) {
            break;
        }
        m_runWidths.push_back(width);
    }
    return qsizetype(m_runWidths.size()) >= shortest ? qsizetype(m_runWidths.size()) : 0;
}

void TerminalModel::scrollInRun(std::span<const QString> lines) {
    std::size_t first = 0;
    const int bottom = m_rows - 1;
    if (m_plainCells[size_t(bottom)] != 0) {
        // The first line as it comes: it may overwrite part of what the bottom row shows.
        m_lineBytes.resize(0);
        appendPlainLine(m_lineBytes, lines.front());
        feed(m_lineBytes);
        shiftPlainRows(1);
        m_plainCells[size_t(bottom - 1)] = -1;
        first = 1;
    }
    // Then up by the others, and as far back up: they fill the rows that freed without scrolling. The rows
    // leaving the top go to the scroll-back from here, read only as far as a plain line wrote them.
    const auto others = int(lines.size() - first);
    for (int row = 0; row < others; ++row) {
        const int known = m_plainCells[size_t(row)];
        const int count = known < 0 ? m_columns : known;
        TerminalModelCallbacks::pushRow(*this, screenCells(m_screen, row, count, m_columns), count);
    }
    char moves[32];
    const int length = std::snprintf(moves, sizeof moves, "\033[%dS\033[%dA", others, others);
    vterm_screen_set_callbacks(m_screen, &TerminalModelCallbacks::screenPushingNothing, this);
    vterm_input_write(m_vterm, moves, size_t(length));
    vterm_screen_set_callbacks(m_screen, &TerminalModelCallbacks::screen, this);
    m_lineBytes.resize(0);
    for (const QString &line : lines.subspan(first)) {
        appendPlainLine(m_lineBytes, line);
    }
    feed(m_lineBytes);
    shiftPlainRows(others);
    for (int i = 0; i < others; ++i) {
        m_plainCells[size_t(bottom - others + i)] = m_runWidths[first + size_t(i)];
    }
}

void TerminalModel::shiftPlainRows(int count) {
    // Rows moved up by `count`; the rows that came in at the bottom are blank in the default look.
    std::move(m_plainCells.begin() + count, m_plainCells.end(), m_plainCells.begin());
    std::fill(m_plainCells.end() - count, m_plainCells.end(), 0);
}

void TerminalModel::reportDroppedRows() {
    if (m_droppedRows > 0) {
        const int count = m_droppedRows;
        m_droppedRows = 0;
        emit rowsDropped(count);
    }
}

int TerminalModel::usedColumns() const {
    int used = 0;
    for (int index = 0; index < scrollbackCount(); ++index) {
        used = std::max(used, m_scrollback.at(index).storedCells());
    }
    for (int row = 0; row < m_rows; ++row) {
        // From the right: most rows end long before the last column.
        for (int column = m_columns - 1; column >= used; --column) {
            VTermScreenCell cell;
            vterm_screen_get_cell(m_screen, VTermPos{row, column}, &cell);
            const bool blank = (cell.chars[0] == 0 || cell.chars[0] == ' ') && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
                               !cell.attrs.underline && !cell.attrs.reverse;
            if (!blank) {
                used = column + 1;
                break;
            }
        }
    }
    return used;
}

void TerminalModel::write(const QString &text) { write(QByteArrayView(text.toUtf8())); }

void TerminalModel::readScreenRow(int screenRow, TerminalStoredRow &out) const {
    // Read into the scratch cells, then into the same compact form the scroll-back uses.
    storeTerminalCells(m_screen, screenCells(m_screen, screenRow, m_columns, m_columns), m_columns, m_columns, out);
}

const TerminalStoredRow &TerminalModel::storedRow(int index) const {
    if (index < scrollbackCount()) {
        return m_scrollback.at(index);
    }
    readScreenRow(index - scrollbackCount(), m_screenScratch);
    return m_screenScratch;
}

TerminalRow TerminalModel::row(int index) const {
    if (index < 0 || index >= rowCount()) {
        return {};
    }
    return storedRow(index).cells();
}

QString TerminalModel::rowText(int index) const {
    if (index < 0 || index >= rowCount()) {
        return {};
    }
    return storedRow(index).text();
}

TerminalPoint TerminalModel::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(m_state, &position);
    return {scrollbackCount() + position.row, position.col};
}

void TerminalModel::resize(int columns, int rows) {
    columns = std::max(columns, kMinColumns);
    rows = std::max(rows, 1);
    if (columns == m_columns && rows == m_rows) {
        return;
    }
    // libvterm pushes rows into the scroll-back when the screen gets shorter and takes them back when it grows.
    m_columns = columns;
    m_rows = rows;
    vterm_set_size(m_vterm, rows, columns);
    // The library fits the tab stops and the line attributes to the new size itself (a restored cursor is
    // bounded by the fence). It keeps scroll margins set for the old size, though, and a margin past the new
    // screen's edge makes the next scroll move a negative number of bytes: the margins go back to the whole screen
    // (the left and right ones too, which turning their mode back on would revive). With the margins whole, origin
    // mode addresses the whole screen. The cursor stays where it is, but a shorter screen that keeps rows below
    // it moves it up past the top, where text would index rows before the screen: it goes to the top row then.
    VTermPos cursor{};
    vterm_state_get_cursorpos(m_state, &cursor);
    const QByteArray margins = QByteArrayLiteral("\033[?69l\033[r\033[s\033[") +
                               QByteArray::number(std::max(cursor.row, 0) + 1) + ';' +
                               QByteArray::number(std::max(cursor.col, 0) + 1) + 'H';
    vterm_input_write(m_vterm, margins.constData(), size_t(margins.size()));
    m_fence.scrollMarginsReset();
    forgetPlainRows();
    vterm_screen_flush_damage(m_screen);
    scheduleChanged();
    reportDroppedRows();
}

void TerminalModel::clear() {
    const int rowsBefore = rowCount();
    // A hard reset: the pen, the modes and the cursor start afresh as well.
    vterm_screen_reset(m_screen, 1);
    vterm_set_utf8(m_vterm, 1);
    vterm_screen_flush_damage(m_screen);
    m_scrollback.clear();
    m_cursorVisible = true;
    m_reverseRequested = false;
    m_fence.reset();
    forgetPlainRows();
    m_droppedRows = rowsBefore;
    reportDroppedRows();
    scheduleChanged();
}

QString TerminalModel::text(TerminalPoint from, TerminalPoint to) const {
    if (std::tie(to.row, to.column) < std::tie(from.row, from.column)) {
        std::swap(from, to);
    }
    const int first = std::max(from.row, 0);
    const int last = std::min(to.row, rowCount() - 1);
    QStringList lines;
    for (int index = first; index <= last; ++index) {
        const int startColumn = index == from.row ? std::max(from.column, 0) : 0;
        const int endColumn = index == to.row ? std::max(to.column, 0) : -1;
        if (endColumn >= 0 && endColumn < startColumn) {
            lines.append(QString());
            continue;
        }
        lines.append(storedRow(index).text(startColumn, endColumn));
    }
    return lines.join(QLatin1Char('\n'));
}

void TerminalModel::scheduleChanged() {
    if (m_changePending) {
        return;
    }
    m_changePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changePending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

} // namespace kivo
