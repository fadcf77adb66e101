#include "test_registry.h"

#include "terminal/terminal_input_fence.h"

#include <QByteArray>
#include <QTest>

using namespace kivo;

namespace {

QByteArray fenced(const QByteArray &input, bool byteByByte) {
    TerminalInputFence fence;
    QByteArray out;
    const auto sink = [&](const char *bytes, std::size_t size) { out.append(bytes, qsizetype(size)); };
    if (byteByByte) {
        for (const char byte : input)
            fence.feed(&byte, 1, sink);
    } else {
        fence.feed(input.constData(), std::size_t(input.size()), sink);
    }
    return out;
}

QByteArray parameters(int count) {
    QByteArray out = "\033[";
    for (int i = 0; i < count; ++i)
        out += (i > 0 ? ";" : "") + QByteArray::number(i % 10);
    return out + "m";
}

} // namespace

class TestTerminalInputFence : public QObject {
    Q_OBJECT

private slots:
    // Whole colour sequences are passed on at once; what comes out is what a byte at a time gives.
    void aWholeInputPassesAsByteByByte_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("coloured line") << QByteArray("\033[36m[12:00 INFO]\033[0m: a \033[1;32mgreen\033[0m word\r\n")
                                       << QByteArray("\033[36m[12:00 INFO]\033[0m: a \033[1;32mgreen\033[0m word\r\n");
        QTest::newRow("reset without parameters") << QByteArray("\033[ma") << QByteArray("\033[ma");
        QTest::newRow("sixteen parameters") << parameters(16) << parameters(16);
        QTest::newRow("seventeen parameters")
            << parameters(17) << parameters(16).chopped(1) + "m"; // the seventeenth is left out
        QTest::newRow("longer than the quick form") << "\033[" + QByteArray("111;").repeated(10) + "1m"
                                                    << "\033[" + QByteArray("111;").repeated(10) + "1m";
        QTest::newRow("cut at the end") << QByteArray("a\033[1;3") << QByteArray("a");
        QTest::newRow("control inside") << QByteArray("\033[1\n2m") << QByteArray("\n\033[12m");
        QTest::newRow("repeat after a colour") << QByteArray("x\033[31m\033[3b") << QByteArray("x\033[31m\033[3b");
        QTest::newRow("repeat with nothing printed") << QByteArray("\033[31m\033[3b") << QByteArray("\033[31m");
        QTest::newRow("private mode") << QByteArray("\033[?25l") << QByteArray("\033[?25l");
        QTest::newRow("colon parameters") << QByteArray("\033[38:5:1m") << QByteArray("\033[38:5:1m");
        // A character is handed on whole or not at all: the library would complete a cut one with a later byte.
        QTest::newRow("after a cut character") << QByteArray("\xe4\xbd\033[1m") << QByteArray("\xef\xbf\xbd\033[1m");
        QTest::newRow("a cut lead, an erase, a continuation")
            << QByteArray("\xc2\033[K\x85") << QByteArray("\xef\xbf\xbd\033[K\xef\xbf\xbd");
        QTest::newRow("stray bytes") << QByteArray("a\x85\xf8\x88"
                                                   "b")
                                     << QByteArray("a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
                                                   "b");
        // C1 code points are controls the library takes for text of negative width: they go.
        QTest::newRow("C1 controls") << QByteArray("a\xc2\x80\xc2\x85\xc2\x9f"
                                                   "b")
                                     << QByteArray("ab");
        QTest::newRow("C1 before an erase")
            << QByteArray("progress 10%\r\xc2\x85\033[K") << QByteArray("progress 10%\r\033[K");
        // The library reads a parameter into a long without a bound: a longer number drops its sequence.
        QTest::newRow("nine digits") << QByteArray("\033[999999999Ga") << QByteArray("\033[999999999Ga");
        QTest::newRow("ten digits") << QByteArray("\033[9999999999Ga") << QByteArray("a");
        QTest::newRow("a long colour number") << QByteArray("\033[15555555532555555532mx") << QByteArray("x");
        QTest::newRow("a long number after short ones")
            << QByteArray("\033[1;2;3333333333333333333333Hx") << QByteArray("x");
        QTest::newRow("many short numbers")
            << QByteArray("\033[123456789;123456789mx") << QByteArray("\033[123456789;123456789mx");
        // The library restores a saved cursor unbounded, and the screen may have shrunk since it was saved.
        QTest::newRow("cursor restore") << QByteArray("\0337x\0338y") << QByteArray("\0337x\0338\033[hy");
        QTest::newRow("screen alignment is no restore") << QByteArray("\033#8") << QByteArray("\033#8");
        QTest::newRow("the first character past them")
            << QByteArray("\xc2\xa0\xc3\xa9\xe4\xb8\xad") << QByteArray("\xc2\xa0\xc3\xa9\xe4\xb8\xad");
        // Two-column combining marks: one per glyph, so no glyph grows wider than four columns.
        const QByteArray tone = "\u302e";
        const QByteArray voiced = "\u3099";
        QTest::newRow("one wide mark") << "か" + voiced + "か" + voiced << "か" + voiced + "か" + voiced;
        QTest::newRow("a second wide mark on one glyph") << "a" + tone + tone + "b"
                                                         << "a" + tone + "b";
        QTest::newRow("marks after an uncertain base") << QByteArray("\xc3\xa9") + tone + QByteArray("\xc3\xa9") + tone
                                                       << QByteArray("\xc3\xa9") + tone + QByteArray("\xc3\xa9");
        QTest::newRow("a control ends the glyph") << "a" + tone + "\r" + tone << "a" + tone + "\r" + tone;
        QTest::newRow("an escape that comes to nothing keeps the glyph") << "a" + tone + "\033" + tone + "b"
                                                                         << "a" + tone + "b";
        QTest::newRow("a colour between two marks") << "a" + tone + "\033[m" + tone << "a" + tone + "\033[m";
    }
    void aWholeInputPassesAsByteByByte() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QCOMPARE(fenced(input, false), output);
        QCOMPARE(fenced(input, true), output);
    }
};

KIVO_TEST(TestTerminalInputFence)
#include "test_terminal_input_fence.moc"
