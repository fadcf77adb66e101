// Console lines written to the terminal many at once must leave what writing them one at a time leaves: every
// row and its look, the scroll-back, the cursor and whether it shows. The first byte picks the screen's height and
// what goes before a line while the cursor shows; the rest is the lines, one per '\n'. A line of U+0001 and two
// more characters resizes both screens to the size those two choose.
#include "fuzz_support.h"
#include "terminal/terminal_model.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>
#include <vector>

namespace {

// Every row and its look, the cursor and whether it shows; compared cell by cell, as screens can be large.
bool same(const kivo::TerminalModel &a, const kivo::TerminalModel &b) {
    if (a.rowCount() != b.rowCount() || a.cursor() != b.cursor() || a.cursorVisible() != b.cursorVisible())
        return false;
    for (int i = 0; i < a.rowCount(); ++i) {
        if (a.row(i) != b.row(i))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Short screens, so runs of lines scroll them often; a small scroll-back, so it overflows.
    const int rows = 1 + data[0] % 8;
    const QByteArray whileCursorShows = (data[0] & 8) != 0 ? QByteArray("\033[2S") : QByteArray("\033[?25l");
    const QStringList lines = QString::fromUtf8(kivo::fuzz::bytes(data + 1, size - 1)).split(QLatin1Char('\n'));

    kivo::TerminalModel oneAtATime(20, rows, 30);
    kivo::TerminalModel atOnce(20, rows, 30);
    int droppedOneAtATime = 0;
    int droppedAtOnce = 0;
    QObject::connect(&oneAtATime, &kivo::TerminalModel::rowsDropped, [&](int count) { droppedOneAtATime += count; });
    QObject::connect(&atOnce, &kivo::TerminalModel::rowsDropped, [&](int count) { droppedAtOnce += count; });
    std::vector<QString> run;
    for (const QString &line : lines) {
        if (line.size() >= 3 && line.front() == QChar(1)) {
            // A resize of both between two runs of lines: tiny to large screens.
            atOnce.writeLines(run, whileCursorShows);
            run.clear();
            const int width = line[1].unicode();
            const int height = line[2].unicode();
            const int columns = (width & 0x80) != 0 ? 100 + (width & 0x7F) * 3 : width % 40;
            const int screenRows = (height & 0x80) != 0 ? 30 + (height & 0x7F) : 1 + height % 12;
            oneAtATime.resize(columns, screenRows);
            atOnce.resize(columns, screenRows);
            continue;
        }
        const QByteArray before = oneAtATime.cursorVisible() ? whileCursorShows : QByteArray();
        oneAtATime.write(before + (line + QStringLiteral("\r\n")).toUtf8());
        run.push_back(line);
    }
    atOnce.writeLines(run, whileCursorShows);
    if (!same(atOnce, oneAtATime) || droppedAtOnce != droppedOneAtATime) {
        std::abort();
    }
    return 0;
}
