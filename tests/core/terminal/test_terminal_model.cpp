#include "test_registry.h"

#include "terminal/terminal_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace kivo;

namespace {

void writeLines(TerminalModel &model, int first, int count) {
    for (int i = first; i < first + count; ++i) {
        model.write(QStringLiteral("L%1\r\n").arg(i));
    }
}

QStringList allRowTexts(const TerminalModel &model) {
    QStringList texts;
    for (int i = 0; i < model.rowCount(); ++i) {
        texts.append(model.rowText(i));
    }
    return texts;
}

// The cell's look as one comparable text, so a table row names what it expects in one column.
QString describeStyle(const TerminalCell &cell) {
    QStringList parts;
    if (cell.foreground.isValid()) {
        parts.append(QStringLiteral("fg=%1").arg(cell.foreground.name()));
    }
    if (cell.foregroundIndex >= 0) {
        parts.append(QStringLiteral("fg#%1").arg(cell.foregroundIndex));
    }
    if (cell.background.isValid()) {
        parts.append(QStringLiteral("bg=%1").arg(cell.background.name()));
    }
    if (cell.backgroundIndex >= 0) {
        parts.append(QStringLiteral("bg#%1").arg(cell.backgroundIndex));
    }
    const std::pair<bool, const char *> flags[] = {
        {cell.bold, "bold"}, {cell.italic, "italic"}, {cell.underline, "underline"}, {cell.inverse, "inverse"}};
    for (const auto &[on, name] : flags) {
        if (on) {
            parts.append(QLatin1String(name));
        }
    }
    return parts.join(QLatin1Char(' '));
}

// The text of the last row that holds any, so a table names where the output ended up in one column.
QString lastText(const TerminalModel &model) {
    for (int i = model.rowCount() - 1; i >= 0; --i) {
        const QString text = model.rowText(i);
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// Everything a row shows: each cell's text and look.
QString describeRow(const TerminalModel &model, int index) {
    QStringList cells;
    for (const TerminalCell &cell : model.row(index)) {
        cells.append(cell.text + QLatin1Char('{') + describeStyle(cell) + QLatin1Char('}'));
    }
    while (!cells.isEmpty() && cells.last() == QStringLiteral(" {}")) {
        cells.removeLast();
    }
    return cells.join(QString());
}

QStringList describeScreen(const TerminalModel &model) {
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) {
        rows.append(describeRow(model, i));
    }
    rows.append(QStringLiteral("cursor %1,%2").arg(model.cursor().row).arg(model.cursor().column));
    return rows;
}

// A line and its line break, one write each, after `whileCursorShows` when the cursor shows: what a console wrote
// before lines could go in at once.
void writeOneAtATime(TerminalModel &model, const QStringList &lines, const QByteArray &whileCursorShows) {
    for (const QString &line : lines) {
        const QByteArray before = model.cursorVisible() ? whileCursorShows : QByteArray();
        model.write(before + (line + QStringLiteral("\r\n")).toUtf8());
    }
}

// The lines "0: <text>" to "<count - 1>: <text>".
QStringList numbered(int count, const QString &text) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(QString::number(i) + QStringLiteral(": ") + text);
    }
    return lines;
}

} // namespace

class TestTerminalModel : public QObject {
    Q_OBJECT

private slots:
    void styleReachesCells_data() {
        QTest::addColumn<QByteArray>("sgr");
        QTest::addColumn<QString>("style");
        // Indexed colours come in the emulator's palette, with the basic index for the view's own palette.
        QTest::newRow("31 red") << QByteArray("31") << "fg=#e00000 fg#1";
        QTest::newRow("41 red background") << QByteArray("41") << "bg=#e00000 bg#1";
        QTest::newRow("91 bright red") << QByteArray("91") << "fg=#ff4040 fg#9";
        QTest::newRow("1 bold") << QByteArray("1") << "bold";
        QTest::newRow("3 italic") << QByteArray("3") << "italic";
        QTest::newRow("4 underline") << QByteArray("4") << "underline";
        QTest::newRow("7 inverse") << QByteArray("7") << "inverse";
        QTest::newRow("38;5;196") << QByteArray("38;5;196") << "fg=#ff0000";
        QTest::newRow("48;5;21") << QByteArray("48;5;21") << "bg=#0000ff";
        QTest::newRow("38;2;r;g;b") << QByteArray("38;2;10;20;30") << "fg=#0a141e";
        QTest::newRow("48;2;r;g;b") << QByteArray("48;2;200;100;50") << "bg=#c86432";
        QTest::newRow("combined") << QByteArray("1;4;33;44") << "fg=#e0e000 fg#3 bg=#0000e0 bg#4 bold underline";
        QTest::newRow("0 reset") << QByteArray("1;3;4;7;31;42;0") << "";
        QTest::newRow("39 and 49 back to default") << QByteArray("31;42;39;49") << "";
    }

    void styleReachesCells() {
        QFETCH(QByteArray, sgr);
        QFETCH(QString, style);
        TerminalModel model;
        model.write("\033[" + sgr + "mX\033[0mY");
        QCOMPARE(model.rowText(0), QStringLiteral("XY"));
        QCOMPARE(describeStyle(model.row(0)[0]), style);
        QCOMPARE(describeStyle(model.row(0)[1]), QString());

        // The look survives the row's move into the scroll-back.
        model.write(QByteArray(model.screenRows(), '\n'));
        QCOMPARE(model.scrollbackCount(), 1);
        const TerminalRow scrolled = model.row(0);
        QCOMPARE(scrolled.size(), model.columns());
        QCOMPARE(scrolled[0].text, QStringLiteral("X"));
        QCOMPARE(describeStyle(scrolled[0]), style);
        QCOMPARE(describeStyle(scrolled[1]), QString());
    }

    void cursorMovesAndErase_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("rows"); // the first rows of the screen
        QTest::addColumn<int>("cursorRow");
        QTest::addColumn<int>("cursorColumn");
        QTest::newRow("CUP") << QByteArray("abc\033[2;5HX") << QStringList{"abc", "    X", ""} << 1 << 5;
        QTest::newRow("CUP home") << QByteArray("abc\r\ndef\033[HX") << QStringList{"Xbc", "def", ""} << 0 << 1;
        QTest::newRow("cursor up and forward")
            << QByteArray("abc\r\ndef\033[A\033[2Cx") << QStringList{"abc  x", "def", ""} << 0 << 6;
        QTest::newRow("carriage return overwrites")
            << QByteArray("abcdef\rXY") << QStringList{"XYcdef", "", ""} << 0 << 2;
        QTest::newRow("EL to end") << QByteArray("hello world\033[1;6H\033[K") << QStringList{"hello", "", ""} << 0
                                   << 5;
        QTest::newRow("EL to start") << QByteArray("hello world\033[1;6H\033[1K") << QStringList{"      world", "", ""}
                                     << 0 << 5;
        QTest::newRow("EL whole line") << QByteArray("hello\r\nworld\033[1;3H\033[2K") << QStringList{"", "world", ""}
                                       << 0 << 2;
        QTest::newRow("ED below") << QByteArray("one\r\ntwo\r\nthree\033[2;2H\033[J") << QStringList{"one", "t", ""}
                                  << 1 << 1;
        QTest::newRow("ED above") << QByteArray("one\r\ntwo\r\nthree\033[2;2H\033[1J")
                                  << QStringList{"", "  o", "three"} << 1 << 1;
        QTest::newRow("ED all") << QByteArray("one\r\ntwo\033[2J") << QStringList{"", "", ""} << 1 << 3;
    }

    void cursorMovesAndErase() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, rows);
        QFETCH(int, cursorRow);
        QFETCH(int, cursorColumn);
        TerminalModel model;
        model.write(input);
        QCOMPARE(allRowTexts(model).mid(0, rows.size()), rows);
        QCOMPARE(model.cursor().row, cursorRow);
        QCOMPARE(model.cursor().column, cursorColumn);
        QCOMPARE(model.scrollbackCount(), 0);
    }

    // Console text carries players' chat: only what a log needs takes effect.
    void ignoresWhatALogDoesNotNeed_data() {
        QTest::addColumn<QByteArray>("sequence");
        QTest::newRow("OSC title, BEL") << QByteArray("\033]0;x\007");
        QTest::newRow("OSC title, ST") << QByteArray("\033]2;owned\033\\");
        QTest::newRow("OSC clipboard") << QByteArray("\033]52;c;aGVsbG8=\007");
        QTest::newRow("OSC palette change") << QByteArray("\033]4;1;rgb:00/ff/00\007");
        QTest::newRow("DCS request") << QByteArray("\033P$qm\033\\");
        QTest::newRow("device status") << QByteArray("\033[6n");
        QTest::newRow("operating status") << QByteArray("\033[5n");
        QTest::newRow("device attributes") << QByteArray("\033[c\033[>c");
        QTest::newRow("alternate screen") << QByteArray("\033[?1049h\033[?47h\033[?1047h");
        QTest::newRow("reverse screen") << QByteArray("\033[?5h");
        QTest::newRow("132 columns") << QByteArray("\033[?3h");
        QTest::newRow("window size request") << QByteArray("\033[8;50;200t");
        QTest::newRow("bell") << QByteArray("\007");
    }

    void ignoresWhatALogDoesNotNeed() {
        QFETCH(QByteArray, sequence);
        TerminalModel model;
        model.write("\033[31mbefore\033[0m\r\n");
        model.write(sequence);
        model.write("after\r\n");
        QCOMPARE(model.columns(), TerminalModel::kDefaultColumns);
        QCOMPARE(model.screenRows(), TerminalModel::kDefaultRows);
        QCOMPARE(allRowTexts(model).mid(0, 3), (QStringList{"before", "after", ""}));
        QCOMPARE(describeStyle(model.row(0)[0]), QStringLiteral("fg=#e00000 fg#1"));
        QCOMPARE(describeStyle(model.row(1)[0]), QString());
        QCOMPARE(model.cursor().row, 2);

        // Still the main screen: what scrolls off lands in the scroll-back.
        writeLines(model, 0, model.screenRows());
        QCOMPARE(model.rowText(0), QStringLiteral("before"));
        QCOMPARE(model.rowText(1), QStringLiteral("after"));
    }

    // Whatever the emulator would answer is dropped: the model has no way to pass it on, changed() being its
    // only signal.
    void offersNoWayToAnswer() {
        const QMetaObject &meta = TerminalModel::staticMetaObject;
        QStringList signalNames;
        for (int i = QObject::staticMetaObject.methodCount(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal) {
                signalNames.append(QString::fromLatin1(meta.method(i).methodSignature()));
            }
        }
        QCOMPARE(signalNames, (QStringList{QStringLiteral("changed()"), QStringLiteral("rowsDropped(int)")}));
    }

    // A row keeps every kind of cell, and its look, as it moves into the scroll-back; trailing blanks with a
    // background stay, plain ones go.
    void rowsKeepTheirCellsIntoTheScrollback_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("row");
        QTest::newRow("runs of looks") << "a\033[31mbc\033[1;44md\033[0me"
                                       << "a{}b{fg=#e00000 fg#1}c{fg=#e00000 fg#1}d{fg=#e00000 fg#1 bg=#0000e0 bg#4 "
                                          "bold}e{}";
        QTest::newRow("wide, combined and astral")
            << QStringLiteral("x\u4e2de\u0301\U00020000y") << QStringLiteral("x{}\u4e2d{}{}e\u0301{}\U00020000{}{}y{}");
        QTest::newRow("blanks with a background stay") << "a \033[44m  \033[0m  "
                                                       << "a{} {} {bg=#0000e0 bg#4} {bg=#0000e0 bg#4}";
        QTest::newRow("a long line") << QString(150, 'z') + "\033[4m!"
                                     << QString(150, 'z').replace("z", "z{}") + "!{underline}";
    }

    void rowsKeepTheirCellsIntoTheScrollback() {
        QFETCH(QString, output);
        QFETCH(QString, row);
        TerminalModel model;
        model.write(output);
        QCOMPARE(describeRow(model, 0), row);
        model.write(QByteArray(model.screenRows(), '\n'));
        QCOMPARE(model.scrollbackCount(), 1);
        QCOMPARE(describeRow(model, 0), row);
    }

    void scrollbackKeepsTheNewestRows_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("scrollback");
        QTest::addColumn<QString>("firstKept");
        const int screen = TerminalModel::kDefaultRows;
        // The cursor's empty row stays on screen, so n lines push n - 23 rows off the top.
        QTest::newRow("a few") << 30 << 30 - (screen - 1) << "L0";
        QTest::newRow("exactly full") << 1000 + screen - 1 << 1000 << "L0";
        QTest::newRow("the 1001st pushes out the first") << 1000 + screen << 1000 << "L1";
        QTest::newRow("many times over") << 5000 << 1000 << QStringLiteral("L%1").arg(5000 - screen + 1 - 1000);
    }

    void scrollbackKeepsTheNewestRows() {
        QFETCH(int, lines);
        QFETCH(int, scrollback);
        QFETCH(QString, firstKept);
        TerminalModel model;
        writeLines(model, 0, lines);
        QCOMPARE(model.scrollbackCount(), scrollback);
        QCOMPARE(model.rowCount(), scrollback + TerminalModel::kDefaultRows);
        QCOMPARE(model.rowText(0), firstKept);
        QCOMPARE(model.rowText(model.rowCount() - 2), QStringLiteral("L%1").arg(lines - 1));
        QCOMPARE(model.rowText(model.rowCount() - 1), QString());
        QCOMPARE(model.cursor().row, model.rowCount() - 1);
        // Consecutive rows throughout, across the seam between scroll-back and screen.
        const int firstNumber = firstKept.mid(1).toInt();
        for (int i = 0; i < model.rowCount() - 1; ++i) {
            QCOMPARE(model.rowText(i), QStringLiteral("L%1").arg(firstNumber + i));
        }
    }

    void hiddenCursorBeforeEachLine() {
        TerminalModel model;
        QStringList expected;
        for (int i = 0; i < 40; ++i) {
            const QString line = QStringLiteral("\033[1;33m服务器状态:运行中 %1\033[0m").arg(i);
            model.write(QStringLiteral("\033[?25l") + line + QStringLiteral("\r\n"));
            expected.append(QStringLiteral("服务器状态:运行中 %1").arg(i));
            QVERIFY(!model.cursorVisible());
        }
        QCOMPARE(allRowTexts(model).mid(0, 40), expected);
        QCOMPARE(describeStyle(model.row(0)[0]), QStringLiteral("fg=#e0e000 fg#3 bold"));
        // Wide characters take two cells, the second one empty.
        QCOMPARE(model.row(0)[0].text, QStringLiteral("服"));
        QCOMPARE(model.row(0)[1].text, QString());
        QCOMPARE(model.row(0)[2].text, QStringLiteral("务"));

        model.write("\033[?25h");
        QVERIFY(model.cursorVisible());
    }

    // Lines written together leave every row, scroll-back row, look and the cursor as one write a line does, on
    // plain console lines and on everything that makes them less plain.
    void linesAtOnceShowWhatLinesOneAtATimeShow_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("lines");
        const QString coloured = QStringLiteral("\033[36m[12:00:01 INFO]\033[0m: a \033[1;32mgreen\033[0m and "
                                                "\033[4munderlined\033[0m word");
        const QByteArray screenful = QByteArray("row\r\n").repeated(12);
        QTest::newRow("coloured lines past the scroll-back") << QByteArray() << numbered(70, coloured);
        QTest::newRow("coloured lines on a full screen") << screenful << numbered(70, coloured);
        QTest::newRow("the bottom row already shows text") << screenful + "abcdefghijklmnop\r" << numbered(20, "x");
        QTest::newRow("a background left on")
            << screenful
            << numbered(5, "plain") + QStringList{"\033[41mred"} + numbered(10, "after") +
                   QStringList{"\033[41mon\033[0m"} + numbered(10, "reset");
        QTest::newRow("underline and bold left on") << screenful
                                                    << numbered(4, "a") + QStringList{"\033[4;1mu"} + numbered(8, "b") +
                                                           QStringList{"\033[0m"} + numbered(8, "c");
        QTest::newRow("a pen set before the lines") << screenful + "\033[44m" << numbered(20, "blue");
        QTest::newRow("top and bottom margins") << screenful + "\033[3;6r\033[8;1H" << numbered(20, "m");
        QTest::newRow("margins set back to the screen") << screenful + "\033[3;6r\033[r\033[8;1H" << numbered(20, "m");
        QTest::newRow("left and right margins") << screenful + "\033[?69h\033[3;9s\033[8;1H" << numbered(20, "lr");
        QTest::newRow("left and right margins after the top and bottom ones")
            << screenful + "\033[?69h\033[3;9s\033[3;6r\033[r\033[8;1H" << numbered(20, "lr");
        QTest::newRow("left and right margins mode off")
            << screenful + "\033[?69h\033[3;9s\033[?69l\033[8;1H" << numbered(20, "lr");
        QTest::newRow("a sequence cut between lines")
            << screenful
            << numbered(5, "a") + QStringList{"cut \033[3", "1mred\033[0m", "cut \033[", "2Aup"} + numbered(10, "b");
        // The library shows the cut character as one more cell before the next text.
        QTest::newRow("a character cut before the lines")
            << screenful + "\xe4\r\n"
            << QStringList{QString()} + QStringList(12, QString(36, QLatin1Char('w')));
        QStringList wide;
        for (const int width : {35, 36, 37, 45}) {
            wide += QStringList(3, QString(width, QLatin1Char('n')));
        }
        QTest::newRow("lines as wide as the screen and wider") << screenful << wide + numbered(6, "after");
        // Where the line wraps, the row it wraps onto is erased in its colour.
        QTest::newRow("a coloured line wider than the screen")
            << screenful
            << numbered(4, "a") + QStringList{"\033[41m" + QString(37, QLatin1Char('r')) + "\033[0m"} +
                   numbered(8, "b");
        QTest::newRow("wide characters") << screenful << numbered(20, QStringLiteral("服务器 😀 e\u0301"));
        QTest::newRow("a line shows the cursor")
            << screenful << numbered(6, "a") + QStringList{"\033[?25hshown"} + numbered(6, "b");
        QTest::newRow("one or two plain lines between others")
            << screenful
            << numbered(3, "a") + QStringList{"\033[?25hx", "lone", "\033[?25hy", "two", "lines", "\033[?25hz", "b"};
        QTest::newRow("the last line shows the cursor")
            << screenful << numbered(6, "a") + QStringList{"\033[?25hshown"};
        QTest::newRow("a reverse screen")
            << screenful << numbered(6, "a") + QStringList{"\033[?5hrev"} + numbered(12, "b");
        QTest::newRow("a repeat after empty lines") << screenful << QStringList{"x", "", "", "", "\033[3b|"};
        QTest::newRow("empty lines") << screenful << QStringList(30, QString());
        QTest::newRow("tabs and carriage returns") << screenful << numbered(10, "a\tb") + numbered(10, "over\rO");
    }

    void linesAtOnceShowWhatLinesOneAtATimeShow() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, lines);
        // Narrow and short, so the lines scroll the screen and fill the scroll-back. Before each line while the
        // cursor shows: hiding it, something that leaves it shown and where it is, or hiding it and turning the
        // screen to reverse.
        for (const auto &[rows, whileCursorShows] : {std::pair{8, QByteArray("\033[?25l")},
                                                     {8, QByteArray("\033[2S")},
                                                     {8, QByteArray("\033[?25l\033[?5h")},
                                                     {3, QByteArray("\033[?25l")},
                                                     {1, QByteArray("\033[?25l")}}) {
            TerminalModel oneAtATime(36, rows, 20);
            TerminalModel atOnce(36, rows, 20);
            for (TerminalModel *model : {&oneAtATime, &atOnce}) {
                model->write("\033[?25l");
                model->write(before);
            }
            // A view's selection follows the rows dropped from the full scroll-back.
            int droppedOneAtATime = 0;
            int droppedAtOnce = 0;
            QObject alive; // the connection ends before what it captures
            connect(&oneAtATime, &TerminalModel::rowsDropped, &alive, [&](int count) { droppedOneAtATime += count; });
            connect(&atOnce, &TerminalModel::rowsDropped, &alive, [&](int count) { droppedAtOnce += count; });
            writeOneAtATime(oneAtATime, lines, whileCursorShows);
            atOnce.writeLines(lines, whileCursorShows);
            QCOMPARE(describeScreen(atOnce), describeScreen(oneAtATime));
            QCOMPARE(atOnce.cursorVisible(), oneAtATime.cursorVisible());
            QCOMPARE(droppedAtOnce, droppedOneAtATime);
            // The next write lands where it would have.
            oneAtATime.write("next");
            atOnce.write("next");
            QCOMPARE(describeScreen(atOnce), describeScreen(oneAtATime));
        }
    }

    // Lines after a row of double width or height, given in two batches as a console's output arrives.
    void linesAfterADoubleWidthRowShowAsOneAtATime() {
        const QStringList lines{"", "", "", "", "\033#3", "", "\033[mgr132m[1nd\033[4mu\033[m", ""};
        TerminalModel oneAtATime(20, 5, 30);
        TerminalModel atOnce(20, 5, 30);
        for (const auto &[from, count] : {std::pair{0, 5}, {5, 3}}) {
            writeOneAtATime(oneAtATime, lines.mid(from, count), "\033[?25l");
            const std::vector<QString> batch(lines.begin() + from, lines.begin() + from + count);
            atOnce.writeLines(batch, "\033[?25l");
            QCOMPARE(describeScreen(atOnce), describeScreen(oneAtATime));
        }
    }

    void oneChangePerTurn() {
        TerminalModel model;
        QSignalSpy changed(&model, &TerminalModel::changed);
        writeLines(model, 0, 500);
        // Writes are synchronous; the notice comes once, in a later turn.
        QCOMPARE(model.rowText(model.rowCount() - 2), QStringLiteral("L499"));
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);

        model.write("x");
        model.resize(100, 30);
        QTRY_COMPARE(changed.count(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 2);
    }

    void utf8SplitAcrossWrites_data() {
        QTest::addColumn<QByteArray>("character");
        QTest::addColumn<int>("split");
        const QByteArray cjk = QStringLiteral("中").toUtf8();
        const QByteArray emoji = QStringLiteral("😀").toUtf8();
        QTest::newRow("CJK after 1 byte") << cjk << 1;
        QTest::newRow("CJK after 2 bytes") << cjk << 2;
        QTest::newRow("4-byte after 1 byte") << emoji << 1;
        QTest::newRow("4-byte after 3 bytes") << emoji << 3;
    }

    void utf8SplitAcrossWrites() {
        QFETCH(QByteArray, character);
        QFETCH(int, split);
        TerminalModel model;
        model.write("a" + character.left(split));
        model.write(character.mid(split) + "b");
        const QString expected = QStringLiteral("a") + QString::fromUtf8(character) + QStringLiteral("b");
        QCOMPARE(model.rowText(0), expected);
        QCOMPARE(model.row(0)[1].text, QString::fromUtf8(character));
    }

    // Output that the emulator library cannot take on its own: a crash, a stack overflow, a read past a buffer
    // or an endless loop. Each runs on a thread with a small stack, so a hang ends the test instead of the run.
    void hostileOutputLeavesAWorkingConsole_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QString>("last");
        const QByteArray seventeen = "\033[" + QByteArray("1;").repeated(16) + "1m";
        QTest::newRow("17 parameters") << 80 << QList<QByteArray>{seventeen + "ok"} << "ok";
        QTest::newRow("17 parameters over three writes")
            << 80 << QList<QByteArray>{seventeen.left(9), seventeen.mid(9, 20), seventeen.mid(29) + "ok"} << "ok";
        QTest::newRow("17 sub-parameters")
            << 80 << QList<QByteArray>{"\033[38" + QByteArray(":2").repeated(16) + "mok"} << "ok";
        QTest::newRow("300 parameters") << 80 << QList<QByteArray>{"\033[" + QByteArray("31;").repeated(300) + "mok"}
                                        << "ok";
        QTest::newRow("a 2.5 MB line") << 80 << QList<QByteArray>{QByteArray(2'500'000, 'x') + "\r\nok"} << "ok";
        QTest::newRow("repeat before any character") << 80 << QList<QByteArray>{"\033[b", "ok"} << "ok";
        QTest::newRow("repeat behind an intermediate byte") << 80 << QList<QByteArray>{"\033+[bok"} << "bok";
        QTest::newRow("repeat after a clear") << 80 << QList<QByteArray>{"\033c\033[5b", "ok"} << "ok";
        // The string ends a write, as the read past it only shows at the end of a buffer.
        QTest::newRow("DCS holding ESC NUL")
            << 80 << QList<QByteArray>{QByteArray("\033P1$r\033\0\\", 8), "ok"} << "ok";
        QTest::newRow("DCS holding ESC NUL over two writes")
            << 80 << QList<QByteArray>{"\033P1$r", QByteArray("\033\0\\", 3), "ok"} << "ok";
        QTest::newRow("DCS holding ESC DEL") << 80 << QList<QByteArray>{"\033P$q\033\x7f\\", "ok"} << "ok";
        QTest::newRow("status request for an unknown setting")
            << 80 << QList<QByteArray>{"\033P$q`\033\\", "ok"} << "ok";
        QTest::newRow("OSC holding ESC newline") << 80 << QList<QByteArray>{"\033]0;\033\n\\", "ok"} << "ok";
        QTest::newRow("a wide character on one column") << 1 << QList<QByteArray>{"中", "\r\nok"} << "ok";
        // Marks the library counts as combining and two columns wide, which widen the glyph before them.
        const QByteArray toneMark = "\u302e";
        const QByteArray voicedMark = "\u3099";
        QTest::newRow("a wide mark on two columns") << 2 << QList<QByteArray>{"ééé" + toneMark, "\r\nok"} << "ok";
        QTest::newRow("eighty wide marks on 160 columns")
            << 160 << QList<QByteArray>{"a" + toneMark.repeated(80), "\r\nok"} << "ok";
        QTest::newRow("wide marks after a wide character")
            << 160 << QList<QByteArray>{"か" + voicedMark.repeated(100), "\r\nok"} << "ok";
        QTest::newRow("wide marks after a cut character")
            << 160 << QList<QByteArray>{"\xe4" + toneMark.repeated(100), "\r\nok"} << "ok";
        QTest::newRow("wide marks around an escape on the narrowest screen")
            << 4 << QList<QByteArray>{"\xae" + toneMark + "\033" + toneMark, "\r\nok"} << "ok";
    }

    // Every control the library acts on, then each erase or move: the cursor stays on the screen, the library
    // writes no cell outside it (a crash or a sanitizer report otherwise), and the next line shows.
    void everyControlThenAnEraseLeavesAWorkingConsole_data() {
        QTest::addColumn<QByteArray>("control");
        for (int c = 0; c < 0x20; ++c)
            QTest::addRow("C0 %02x", c) << QByteArray(1, char(c));
        QTest::addRow("DEL") << QByteArray("\x7f");
        for (char16_t c = 0x80; c < 0xA0; ++c) {
            QTest::addRow("C1 U+%04X", unsigned(c)) << QString(QChar(c)).toUtf8();
            QTest::addRow("raw byte %02x", unsigned(c)) << QByteArray(1, char(c));
        }
        // The erase cuts the character; what follows it could complete it.
        QTest::addRow("cut 2-byte lead") << QByteArray("\xc2");
        QTest::addRow("cut 3-byte character") << QByteArray("\xe4\xbd");
        QTest::addRow("cut 4-byte character") << QByteArray("\xf0\x9f\x98");
        QTest::addRow("5-byte lead") << QByteArray("\xf8");
        for (int f = 0x20; f < 0x7F; ++f)
            QTest::addRow("ESC %c", f) << "\033" + QByteArray(1, char(f));
        for (int f = 0x40; f < 0x7F; ++f) {
            QTest::addRow("CSI %c", f) << "\033[" + QByteArray(1, char(f));
            QTest::addRow("CSI 2 %c", f) << "\033[2" + QByteArray(1, char(f));
            QTest::addRow("CSI ? %c", f) << "\033[?" + QByteArray(1, char(f));
        }
        // A daemon's console line as its JSON text holds it.
        const QByteArray json = "[\"progress 10%\\r\\u0085\\u001b[K\"]";
        QTest::addRow("daemon line") << QJsonDocument::fromJson(json).array().first().toString().toUtf8();
    }
    void everyControlThenAnEraseLeavesAWorkingConsole() {
        QFETCH(QByteArray, control);
        const QByteArray before[] = {"progress 10%\r", QByteArray(20, 'x'), "\033[4;1H", "ab\033[2D"};
        const QByteArray after[] = {"\033[K", "\033[?K", "\033[1K", "\033[2K", "\033[X",  "\033[5X",
                                    "\033[J", "\033[?J", "\033[1J", "\033[P",  "\033[5P", "\033[@",
                                    "\033[D", "\033[G",  "\b",      "\x85",    "\xa0",    "x"};
        for (const QByteArray &start : before) {
            for (const QByteArray &erase : after) {
                TerminalModel model(20, 4, 10);
                const QString where = QString::fromLatin1(start.toHex(' ') + " | " + erase.toHex(' '));
                const auto onScreen = [&] {
                    const TerminalPoint at = model.cursor();
                    return at.column >= 0 && at.column < model.columns() && at.row >= model.scrollbackCount() &&
                           at.row < model.rowCount();
                };
                model.write(start);
                model.write(control);
                QVERIFY2(onScreen(), qPrintable(where));
                model.write(erase);
                QVERIFY2(onScreen(), qPrintable(where));
                // Whatever is still open ends with CAN; the pen and the line are plain again.
                model.write("\x18\033[0m\r\nnext\033[K\r\n");
                QVERIFY2(onScreen(), qPrintable(where));
                QVERIFY2(model.rowText(model.cursor().row - 1) == QStringLiteral("next"), qPrintable(where));
                for (int row = 0; row < model.rowCount(); ++row)
                    QVERIFY(model.row(row).size() <= model.columns());
            }
        }
    }

    // Scroll margins set for a taller screen, then the screen gets shorter.
    void marginsPastANewlySmallerScreen() {
        TerminalModel model(80, 24, 100);
        model.write("\033[3rab\r\ncd");
        model.resize(2, 1);
        model.write("LL\r\nok");
        QCOMPARE(model.rowText(model.cursor().row), QStringLiteral("ok"));
        model.resize(80, 4);
        QCOMPARE(model.rowText(model.cursor().row), QStringLiteral("ok"));
    }

    // What the emulator keeps from before a resize stays inside the new screen: output after it lands where
    // the table says and the console goes on working. The screen starts 80 by 24 with 40 lines written.
    void stateKeptAcrossAResizeStaysInsideTheScreen_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("screenRow"); // the row to read, from the top of the screen
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("cursor"); // column, screen row
        QTest::newRow("saved cursor below a shorter screen")
            << QByteArray("save\0337") << QSize(80, 8) << QByteArray("\0338\033#6wide") << 7
            << QStringLiteral("savewide") << QPoint(8, 7);
        QTest::newRow("saved cursor right of a narrower screen")
            << QByteArray("\033[1;70Hx\0337") << QSize(20, 24) << QByteArray("\0338y") << 0
            << QStringLiteral("L17") + QString(16, QLatin1Char(' ')) + QLatin1Char('y') << QPoint(19, 0);
        QTest::newRow("saved cursor with its mode")
            << QByteArray("save\033[?1048h") << QSize(80, 8) << QByteArray("\033[?1048lmode") << 7
            << QStringLiteral("savemode") << QPoint(8, 7);
        // A shorter screen keeps the rows below the cursor and moves it up by as many as it lets go.
        QTest::newRow("cursor above the rows a shorter screen keeps")
            << QByteArray("\033[H") << QSize(80, 8) << QByteArray("top") << 0 << QStringLiteral("top") << QPoint(3, 0);
        QTest::newRow("top and bottom margins below a shorter screen")
            << QByteArray("\033[20;24r") << QSize(80, 8) << QByteArray("\033[8Hlast\r\nnext") << 6
            << QStringLiteral("last") << QPoint(4, 7);
        QTest::newRow("left and right margins turned back on")
            << QByteArray("\033[?69h\033[50;70s") << QSize(20, 24) << QByteArray("\033[?69h\033[24Hlast\r\nnext") << 22
            << QStringLiteral("last") << QPoint(4, 23);
        QTest::newRow("origin mode on a shorter screen")
            << QByteArray("\033[5;20r\033[?6h") << QSize(80, 8) << QByteArray("\033[99;1Hlast") << 7
            << QStringLiteral("last") << QPoint(4, 7);
        QTest::newRow("tab stops on a wider screen")
            << QByteArray() << QSize(200, 24) << QByteArray("\033[1;165H\tx") << 0
            << QStringLiteral("L17") + QString(165, QLatin1Char(' ')) + QLatin1Char('x') << QPoint(169, 0);
        QTest::newRow("double-width line on a narrower screen")
            << QByteArray("\033[3H\033#6") << QSize(20, 24) << QByteArray("\033[3H") + QByteArray(15, 'x') << 3
            << QStringLiteral("xxxxx") << QPoint(5, 3);
        QTest::newRow("double-width line on a shorter screen")
            << QByteArray("\033#6dw\0337") << QSize(80, 3) << QByteArray("\0338\033#6!\033[K") << 2
            << QStringLiteral("dw!") << QPoint(3, 2);
    }

    void stateKeptAcrossAResizeStaysInsideTheScreen() {
        QFETCH(QByteArray, before);
        QFETCH(QSize, size);
        QFETCH(QByteArray, after);
        QFETCH(int, screenRow);
        QFETCH(QString, text);
        QFETCH(QPoint, cursor);
        TerminalModel model(80, 24, 100);
        writeLines(model, 0, 40);
        model.write(before);
        model.resize(size.width(), size.height());
        model.write(after);
        const int top = model.scrollbackCount();
        QCOMPARE(model.rowText(top + screenRow), text);
        QCOMPARE(model.cursor().row - top, cursor.y());
        QCOMPARE(model.cursor().column, cursor.x());
        model.write("\r\nnext");
        QCOMPARE(model.cursor().row - model.scrollbackCount(), std::min(cursor.y() + 1, size.height() - 1));
        QCOMPARE(model.rowText(model.cursor().row), QStringLiteral("next"));
    }

    void hostileOutputLeavesAWorkingConsole() {
        QFETCH(int, columns);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QString, last);
        auto model = std::make_shared<TerminalModel>(columns, 24, 100);
        auto seen = std::make_shared<QString>();
        std::unique_ptr<QThread> thread(QThread::create([model, writes, seen] {
            for (const QByteArray &bytes : writes) {
                // A buffer of exactly the bytes, so a read past them is caught.
                const std::vector<char> exact(bytes.begin(), bytes.end());
                model->write(QByteArrayView(exact.data(), qsizetype(exact.size())));
            }
            *seen = lastText(*model);
        }));
        model->moveToThread(thread.get());
        thread->setStackSize(1024 * 1024);
        thread->start();
        if (!QTest::qWaitFor([&] { return thread->isFinished(); }, kivo::test::kWaitBoundMs)) {
            (void)thread.release(); // still spinning: it goes with the process
            QFAIL("the write never returned");
        }
        QCOMPARE(*seen, last);
        QVERIFY(model->columns() >= TerminalModel::kMinColumns);
    }

    // What a console sends shows exactly as the emulator draws it, however the bytes are cut between writes.
    void normalOutputDrawsTheSameWhereverItIsCut_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("firstRows");
        QTest::newRow("colours") << QByteArray("\033[1;31mA\033[0;42mB\033[38;5;202mC\033[38;2;1;2;3;48;5;4mD\033[0mE")
                                 << QStringList{"A{fg=#e00000 fg#1 bold}B{bg=#00e000 bg#2}C{fg=#ff3300 bg=#00e000 bg#2}"
                                                "D{fg=#010203 bg=#0000e0 bg#4}E{}"};
        QString notice;
        for (const QChar c : QStringLiteral("服务器状态:运行中")) {
            notice += c + QStringLiteral("{fg=#e0e000 fg#3 bold}") + (c == QLatin1Char(':') ? "" : "{}");
        }
        QTest::newRow("yellow notice") << QByteArray("\033[1;33m服务器状态:运行中\033[0m\r\n")
                                       << QStringList{notice, ""};
        QTest::newRow("cursor moves") << QByteArray("abc\r\ndef\033[A\033[2Cx\033[3;2Hy\033[1Gz\033[2D")
                                      << QStringList{"a{}b{}c{} {} {}x{}", "d{}e{}f{}", "z{}y{}"};
        QTest::newRow("clears") << QByteArray("one\r\ntwo\r\nthree\033[2;2H\033[J\033[1;2H\033[1K\033[2J\033[Hk")
                                << QStringList{"k{}", "", ""};
        QTest::newRow("wide characters and emoji")
            << QByteArray("中a😀b\xcc\x81") << QStringList{"中{}{}a{}😀{}{}b\u0301{}"};
        QTest::newRow("a repeat after a character") << QByteArray("x\033[3b|") << QStringList{"x{}x{}x{}x{}|{}"};
        QTest::newRow("title and bell dropped")
            << QByteArray("a\033]0;title\007b\033]2;t\033\\c\007d") << QStringList{"a{}b{}c{}d{}"};
        QTest::newRow("hidden cursor and tab") << QByteArray("\033[?25la\tb\033[?25h")
                                               << QStringList{"a{} {} {} {} {} "
                                                              "{} {} {}b{}"};
    }

    void normalOutputDrawsTheSameWhereverItIsCut() {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, firstRows);
        TerminalModel whole(80, 4, 10);
        whole.write(output);
        const QStringList expected = describeScreen(whole);
        QCOMPARE(expected.mid(0, firstRows.size()), firstRows);
        for (qsizetype cut = 1; cut < output.size(); ++cut) {
            TerminalModel split(80, 4, 10);
            split.write(output.left(cut));
            split.write(output.mid(cut));
            QVERIFY2(describeScreen(split) == expected, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
        TerminalModel bytewise(80, 4, 10);
        for (const char byte : output) {
            bytewise.write(QByteArray(1, byte));
        }
        QCOMPARE(describeScreen(bytewise), expected);
    }

    void selectedText_data() {
        QTest::addColumn<TerminalPoint>("from");
        QTest::addColumn<TerminalPoint>("to");
        QTest::addColumn<QString>("text");
        // Rows: "L0" and "L1" in the scroll-back, then "first line", "", "  third row  ", "last".
        QTest::newRow("within a row") << TerminalPoint{2, 1} << TerminalPoint{2, 4} << "irst";
        QTest::newRow("trailing blank trimmed") << TerminalPoint{2, 2} << TerminalPoint{2, 5} << "rst";
        QTest::newRow("across rows") << TerminalPoint{2, 6} << TerminalPoint{4, 6} << "line\n\n  third";
        QTest::newRow("either order") << TerminalPoint{4, 6} << TerminalPoint{2, 6} << "line\n\n  third";
        QTest::newRow("past the row's end") << TerminalPoint{4, 0} << TerminalPoint{5, 500} << "  third row\nlast";
        QTest::newRow("from the scroll-back") << TerminalPoint{1, 1} << TerminalPoint{2, 0} << "1\nf";
        QTest::newRow("beyond the last row") << TerminalPoint{5, 2} << TerminalPoint{900, 0} << "st";
    }

    void selectedText() {
        QFETCH(TerminalPoint, from);
        QFETCH(TerminalPoint, to);
        QFETCH(QString, text);
        TerminalModel model(80, 4, 100);
        model.write("L0\r\nL1\r\nfirst line\r\n\r\n  third row  \r\nlast");
        QCOMPARE(model.scrollbackCount(), 2);
        QCOMPARE(model.text(from, to), text);
    }

    void clearEmptiesEverything() {
        TerminalModel model;
        writeLines(model, 0, 200);
        model.write("\033[?25l\033[31mred");
        QSignalSpy changed(&model, &TerminalModel::changed);
        model.clear();
        QCOMPARE(model.scrollbackCount(), 0);
        QCOMPARE(model.rowCount(), TerminalModel::kDefaultRows);
        QCOMPARE(allRowTexts(model), QStringList(TerminalModel::kDefaultRows, QString()));
        QCOMPARE(model.cursor().row, 0);
        QCOMPARE(model.cursor().column, 0);
        QTRY_COMPARE(changed.count(), 1);

        // The next line starts at the top, in the default look.
        model.write("next 中\r\n");
        QCOMPARE(model.rowText(0), QStringLiteral("next 中"));
        QCOMPARE(describeStyle(model.row(0)[0]), QString());
        writeLines(model, 0, 30);
        QCOMPARE(model.rowText(0), QStringLiteral("next 中"));
    }

    void resizeKeepsTheRowsInOrder_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("scrollback");
        // Before: 7 rows in the scroll-back, 23 on the screen above the cursor's row.
        QTest::newRow("taller takes rows back") << 80 << 40 << 0;
        QTest::newRow("shorter pushes rows off") << 80 << 10 << 21;
        QTest::newRow("wider and taller") << 120 << 30 << 1;
        QTest::newRow("narrower") << 20 << 24 << 7;
    }

    void resizeKeepsTheRowsInOrder() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, scrollback);
        TerminalModel model;
        model.write("\033[31m中\033[0m");
        writeLines(model, 0, 30);
        QCOMPARE(model.scrollbackCount(), 7);
        model.resize(columns, rows);
        QCOMPARE(model.columns(), columns);
        QCOMPARE(model.screenRows(), rows);
        QCOMPARE(model.scrollbackCount(), scrollback);
        QCOMPARE(model.rowCount(), scrollback + rows);
        QStringList texts = allRowTexts(model);
        while (!texts.isEmpty() && texts.last().isEmpty()) {
            texts.removeLast();
        }
        QStringList expected;
        for (int i = 0; i < 30; ++i) {
            expected.append(QStringLiteral("L%1").arg(i));
        }
        expected[0].prepend(QStringLiteral("中"));
        QCOMPARE(texts, expected);
        // A row taken back from the scroll-back keeps its look and its wide character.
        const TerminalRow first = model.row(0);
        QCOMPARE(describeStyle(first[0]), QStringLiteral("fg=#e00000 fg#1"));
        QCOMPARE(first[1].text, QString());
        QCOMPARE(describeStyle(first[2]), QString());

        model.write("next");
        QCOMPARE(model.rowText(model.cursor().row), QStringLiteral("next"));
    }

    void aWideCharacterCutByANarrowerScreenComesBackBlank_data() {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QString>("firstRow");
        // The lines scroll off at 80 columns with the wide character in columns 39 and 40.
        QTest::newRow("narrower, then taller") << QList<QSize>{{40, 24}, {40, 40}} << QString(39, QLatin1Char('x'));
        QTest::newRow("narrower and taller at once") << QList<QSize>{{40, 40}} << QString(39, QLatin1Char('x'));
        QTest::newRow("wide enough") << QList<QSize>{{60, 40}} << QString(39, QLatin1Char('x')) + QStringLiteral("中");
    }

    void aWideCharacterCutByANarrowerScreenComesBackBlank() {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QString, firstRow);
        TerminalModel model;
        const QString line = QString(39, QLatin1Char('x')) + QStringLiteral("中");
        for (int i = 0; i < 30; ++i) {
            model.write((line + QStringLiteral("\r\n")).toUtf8());
        }
        QCOMPARE(model.scrollbackCount(), 7);
        for (const QSize &size : std::as_const(sizes)) {
            model.resize(size.width(), size.height());
        }
        QCOMPARE(model.columns(), sizes.last().width());
        QCOMPARE(model.rowText(0), firstRow);
        model.write("next");
        QCOMPARE(model.rowText(model.cursor().row), QStringLiteral("next"));
    }
};

KIVO_TEST(TestTerminalModel)
#include "test_terminal_model.moc"
