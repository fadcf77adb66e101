// Console lines written to the terminal many at once must leave what writing them one at a time leaves: every
// row and its look, the scroll-back, the cursor and whether it shows. The first byte picks the screen's height and
// what goes before a line while the cursor shows; the rest is the lines, one per '\n'.
#include "fuzz_support.h"
#include "terminal/terminal_model.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>
#include <vector>

namespace {

QString describe(const kivo::TerminalModel &model) {
    QString text;
    for (int i = 0; i < model.rowCount(); ++i) {
        for (const kivo::TerminalCell &cell : model.row(i)) {
            text += cell.text + QLatin1Char('{') + cell.foreground.name() + cell.background.name() +
                    QString::number(cell.foregroundIndex) + QString::number(cell.backgroundIndex) +
                    QString::number(int(cell.bold) | int(cell.italic) << 1 | int(cell.underline) << 2 |
                                    int(cell.inverse) << 3) +
                    QLatin1Char('}');
        }
        text += QLatin1Char('\n');
    }
    const kivo::TerminalPoint cursor = model.cursor();
    return text + QStringLiteral("cursor %1,%2 %3").arg(cursor.row).arg(cursor.column).arg(model.cursorVisible());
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
    for (const QString &line : lines) {
        const QByteArray before = oneAtATime.cursorVisible() ? whileCursorShows : QByteArray();
        oneAtATime.write(before + (line + QStringLiteral("\r\n")).toUtf8());
    }
    const std::vector<QString> all(lines.begin(), lines.end());
    atOnce.writeLines(all, whileCursorShows);
    if (describe(atOnce) != describe(oneAtATime) || droppedAtOnce != droppedOneAtATime) {
        std::abort();
    }
    return 0;
}
