#include "test_registry.h"

#include "services/cloud_server/console_output_frame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {

std::optional<QString> line(const QString &text) { return text; }

QString wrapped(const QString &argument) { return "{\"event\":\"console output\",\"args\":[" + argument + "]}"; }

} // namespace

class TestConsoleOutputFrame : public QObject {
    Q_OBJECT

private slots:
    void readsTheLineAsTheJsonReaderDoes_data() {
        QTest::addColumn<QString>("frame");
        // Nothing: the quick reader leaves the frame to the full one.
        QTest::addColumn<std::optional<QString>>("line");
        const std::optional<QString> none;
        QTest::newRow("plain") << wrapped("\"hello\"") << line("hello");
        QTest::newRow("empty") << wrapped("\"\"") << line("");
        QTest::newRow("white space between tokens")
            << " \t{ \"event\" :\r\n\"console output\" , \"args\" : [ \"a b\" ] }\n " << line("a b");
        QTest::newRow("args first") << "{\"args\":[\"a\"],\"event\":\"console output\"}" << line("a");
        QTest::newRow("args first with white space")
            << "{ \"args\" : [ \"a\" ] , \"event\" : \"console output\" }" << line("a");
        QTest::newRow("short escapes") << wrapped("\"q\\\" s\\\\ l\\/ \\b\\f\\n\\r\\t\"")
                                       << line("q\" s\\ l/ \b\f\n\r\t");
        QTest::newRow("colour escapes") << wrapped("\"\\u001b[1;32mgreen\\u001B[0m\"")
                                        << line("\x1b[1;32mgreen\x1b[0m");
        QTest::newRow("unicode escapes") << wrapped("\"\\u00e9\\u00E9\\u4f60\"") << line(QString::fromUtf8("éé你"));
        QTest::newRow("raw unicode") << wrapped(QString::fromUtf8("\"你好 😀\"")) << line(QString::fromUtf8("你好 😀"));
        QTest::newRow("escaped surrogate pair") << wrapped("\"x\\ud83d\\ude00y\"") << line(QString::fromUtf8("x😀y"));
        QTest::newRow("escaped nul") << wrapped("\"a\\u0000b\"") << line(QStringView(u"a\0b", 3).toString());
        QTest::newRow("long") << wrapped('"' + QString(100000, 'z') + '"') << line(QString(100000, 'z'));

        QTest::newRow("lone high surrogate escape") << wrapped("\"\\ud83d\"") << none;
        QTest::newRow("lone low surrogate escape") << wrapped("\"\\ude00\"") << none;
        QTest::newRow("high surrogate then a letter") << wrapped("\"\\ud83d\\u0041\"") << none;
        QTest::newRow("high surrogate escape then a raw one")
            << wrapped("\"\\ud83d" + QString(QChar(0xde00)) + "\"") << none;
        QTest::newRow("raw lone surrogate") << wrapped("\"a" + QString(QChar(0xd83d)) + "\"") << none;
        QTest::newRow("unknown escape") << wrapped("\"\\x41\"") << none;
        QTest::newRow("short unicode escape") << wrapped("\"\\u12\"") << none;
        QTest::newRow("bad hex digit") << wrapped("\"\\u12g4\"") << none;
        QTest::newRow("backslash at the end") << "{\"event\":\"console output\",\"args\":[\"\\" << none;
        QTest::newRow("raw control character") << wrapped("\"a\tb\"") << none;
        QTest::newRow("cut inside the text") << "{\"event\":\"console output\",\"args\":[\"abc" << none;
        QTest::newRow("cut after the text") << "{\"event\":\"console output\",\"args\":[\"abc\"]" << none;
        QTest::newRow("garbage after") << wrapped("\"a\"") + "x" << none;
        QTest::newRow("two objects") << wrapped("\"a\"") + wrapped("\"b\"") << none;
        QTest::newRow("repeated event") << "{\"event\":\"console output\",\"event\":\"console output\"}" << none;
        QTest::newRow("repeated args first")
            << "{\"args\":[\"a\"],\"args\":[\"b\"],\"event\":\"console output\"}" << none;
        QTest::newRow("only the event") << "{\"event\":\"console output\"}" << none;
        QTest::newRow("only the args") << "{\"args\":[\"a\"]}" << none;
        QTest::newRow("comma missing") << "{\"event\":\"console output\" \"args\":[\"a\"]}" << none;
        QTest::newRow("trailing comma") << "{\"event\":\"console output\",\"args\":[\"a\"],}" << none;
        QTest::newRow("another key") << "{\"event\":\"console output\",\"args\":[\"a\"],\"x\":1}" << none;
        QTest::newRow("repeated key") << "{\"event\":\"console output\",\"args\":[\"a\"],\"args\":[\"b\"]}" << none;
        QTest::newRow("another event") << "{\"event\":\"install output\",\"args\":[\"a\"]}" << none;
        QTest::newRow("escaped key") << "{\"\\u0065vent\":\"console output\",\"args\":[\"a\"]}" << none;
        QTest::newRow("two arguments") << wrapped("\"a\",\"b\"") << none;
        QTest::newRow("no argument") << wrapped("") << none;
        QTest::newRow("null") << wrapped("null") << none;
        QTest::newRow("number") << wrapped("12") << none;
        QTest::newRow("nested list") << wrapped("[\"a\"]") << none;
        QTest::newRow("byte order mark") << QString(QChar(0xfeff)) + wrapped("\"a\"") << none;
        QTest::newRow("nothing") << "" << none;
        QTest::newRow("only a brace") << "{" << none;
    }
    void readsTheLineAsTheJsonReaderDoes() {
        QFETCH(QString, frame);
        QFETCH(std::optional<QString>, line);
        const std::optional<QString> read = consoleOutputLine(frame);
        QCOMPARE(read.has_value(), line.has_value());
        if (!read)
            return;
        QCOMPARE(*read, *line);
        // The full reader finds the same message.
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.object(), (QJsonObject{{"event", "console output"}, {"args", QJsonArray{*line}}}));
    }
};

KIVO_TEST(TestConsoleOutputFrame)
#include "test_console_output_frame.moc"
