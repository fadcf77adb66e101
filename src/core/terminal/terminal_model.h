#pragma once

#include "terminal/terminal_cell.h"
#include "terminal/terminal_input_fence.h"
#include "terminal/terminal_scrollback.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <span>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace kivo {

// The console screen of one rented server: a terminal emulator fed with the server's output, plus the rows
// that scrolled off its top. Rows are addressed scroll-back first, then the screen. Console text carries
// players' chat, so only what a log stream needs takes effect: colours and attributes, cursor moves and
// erasing. Titles, clipboard requests, the alternate screen and anything a terminal would answer do nothing.
class TerminalModel : public QObject {
    Q_OBJECT

public:
    // Wide enough that a console page rarely wraps; views that are narrower show it clipped and scroll sideways.
    static constexpr int kDefaultColumns = 160;
    static constexpr int kDefaultRows = 24;
    static constexpr int kScrollbackLines = 1000;
    // The library writes a glyph wider than the screen through a null pointer; the input fence keeps glyphs within
    // four columns.
    static constexpr int kMinColumns = 4;

    explicit TerminalModel(QObject *parent = nullptr);
    TerminalModel(int columns, int rows, int scrollbackLines, QObject *parent = nullptr);
    ~TerminalModel() override;

    // Bytes may end inside a UTF-8 sequence or a control sequence; the rest completes it on the next call.
    void write(QByteArrayView utf8);
    void write(const QString &text);
    // Without these a byte array or a literal would fit both forms above equally well.
    void write(const QByteArray &utf8) { write(QByteArrayView(utf8)); }
    void write(const char *utf8) { write(QByteArrayView(utf8)); }
    // Each line followed by "\r\n", leaving the terminal as a write() of each in turn would; `whileCursorShows`
    // goes before each line that starts while the cursor shows. Many lines at once cost less than one at a time.
    void writeLines(std::span<const QString> lines, QByteArrayView whileCursorShows = {});

    int columns() const { return m_columns; }
    int screenRows() const { return m_rows; }
    int scrollbackCount() const { return m_scrollback.count(); }
    int rowCount() const { return scrollbackCount() + m_rows; }

    // The columns that any row uses, trailing blanks without a look left out.
    int usedColumns() const;

    // A scroll-back row keeps the width the screen had when the row left it.
    TerminalRow row(int index) const;
    // The row's characters with trailing blanks trimmed.
    QString rowText(int index) const;

    // In row space (scroll-back rows first), like every TerminalPoint.
    TerminalPoint cursor() const;
    bool cursorVisible() const { return m_cursorVisible; }

    void resize(int columns, int rows);
    // Empties the scroll-back and the screen and homes the cursor, in the default look with the cursor shown.
    void clear();

    // The text between two points, both included, in either order: rows joined with "\n", each row's
    // trailing blanks trimmed.
    QString text(TerminalPoint from, TerminalPoint to) const;

signals:
    // Coalesced: at most once per turn of the event loop, however many writes came in it.
    void changed();
    // Rows that left the top of the full scroll-back (or all of them, on clear()): every row index moved up by
    // count. Sent at once, at the end of the write, resize or clear that dropped them.
    void rowsDropped(int count);

private:
    friend struct TerminalModelCallbacks;

    void scheduleChanged();
    void reportDroppedRows();
    void feed(QByteArrayView bytes);
    void takeBackReverse();
    // Also keeps the widths of the run's lines.
    qsizetype plainRun(std::span<const QString> lines);
    void scrollInRun(std::span<const QString> lines);
    void shiftPlainRows(int count);
    void forgetPlainRows();
    void readScreenRow(int screenRow, TerminalStoredRow &out) const;
    const TerminalStoredRow &storedRow(int index) const;

    VTerm *m_vterm = nullptr;
    VTermScreen *m_screen = nullptr;
    VTermState *m_state = nullptr;
    TerminalScrollback m_scrollback;
    int m_columns = kDefaultColumns;
    int m_rows = kDefaultRows;
    bool m_cursorVisible = true;
    bool m_reverseRequested = false;
    bool m_changePending = false;
    int m_droppedRows = 0; // since the last rowsDropped()
    TerminalInputFence m_fence;
    mutable TerminalStoredRow m_screenScratch;
    QByteArray m_lineBytes; // reused by writeLines()
    // For each screen row, how many cells from the left a plain line wrote after the row was erased in the default
    // look, the rest blank in it; -1 when not known (anything else was written since).
    std::vector<int> m_plainCells;
    std::vector<int> m_runWidths; // of the lines plainRun() found
};

} // namespace kivo
