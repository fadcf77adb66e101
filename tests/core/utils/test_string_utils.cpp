#include "test_registry.h"

#include "utils/random_utils.h"
#include "utils/string_utils.h"

#include <QLinearGradient>
#include <QSet>
#include <QTest>

using namespace kivo;

class TestStringUtils : public QObject {
    Q_OBJECT

private slots:
    void hexToColor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("color");
        QTest::newRow("null") << QString() << false << QColor();
        QTest::newRow("blank") << "   " << false << QColor();
        QTest::newRow("no hash") << "FFFFFF" << false << QColor();
        QTest::newRow("six digits opaque") << "#FFFFFF" << true << QColor(255, 255, 255, 255);
        QTest::newRow("alpha last") << "#FF000080" << true << QColor(255, 0, 0, 128);
        QTest::newRow("lower case") << "#12ab34cd" << true << QColor(0x12, 0xab, 0x34, 0xcd);
        QTest::newRow("not hex") << "#12345G78" << false << QColor();
        QTest::newRow("sign is not a digit") << "#+1+2+3+4" << false << QColor();
        QTest::newRow("too short") << "#FFF" << false << QColor();
        QTest::newRow("seven") << "#FFFFFFF" << false << QColor();
        QTest::newRow("special value") << "#DEFAULT" << false << QColor();
    }
    void hexToColor() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QColor, color);
        const auto parsed = StringUtils::hexToColor(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(parsed->rgba(), color.rgba());
    }

    void colorToHexRoundTrips() {
        QCOMPARE(StringUtils::colorToHex(QColor(255, 0, 0, 128)), QStringLiteral("#FF000080"));
        QCOMPARE(StringUtils::colorToHex(QColor(1, 2, 3)), QStringLiteral("#010203FF"));
        const QColor c(0xab, 0x0c, 0xde, 0x0f);
        QCOMPARE(StringUtils::hexToColor(StringUtils::colorToHex(c))->rgba(), c.rgba());
    }

    void colorsEqual_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("case and alpha") << "#ff0000"
                                        << "#FF0000FF" << true;
        QTest::newRow("special value, trimmed") << " #default"
                                                << "#DEFAULT " << true;
        QTest::newRow("different alpha") << "#FF0000"
                                         << "#FF000080" << false;
        QTest::newRow("one unparsable") << "#FF0000"
                                        << "red" << false;
        QTest::newRow("both unparsable, different") << "abc"
                                                    << "abd" << false;
    }
    void colorsEqual() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(StringUtils::colorsEqual(a, b), equal);
        QCOMPARE(StringUtils::colorsEqual(b, a), equal);
    }

    void gradientColors() {
        const QList<QColor> colors = StringUtils::hexToGradientColors(QStringLiteral("#FF0000FF,oops,#00FF00"));
        QCOMPARE(colors.size(), 3);
        QCOMPARE(colors[0], QColor(Qt::red));
        QCOMPARE(colors[1], QColor(Qt::white));
        QCOMPARE(colors[2], QColor(Qt::green));
    }

    void gradientTextStyle() {
        const TextStyle two = StringUtils::createGradientTextStyle(QStringLiteral("#FF0000FF,#0000FFFF"));
        QCOMPARE(two.foreground.style(), Qt::LinearGradientPattern);
        const auto *gradient = static_cast<const QLinearGradient *>(two.foreground.gradient());
        QCOMPARE(gradient->start(), QPointF(0, 0));
        QCOMPARE(gradient->finalStop(), QPointF(100, 0));
        QCOMPARE(gradient->stops().size(), 2);
        QCOMPARE(gradient->stops()[0], QGradientStop(0.0, QColor(Qt::red)));
        QCOMPARE(gradient->stops()[1], QGradientStop(0.7, QColor(Qt::blue)));

        for (const char *text : {"#FF0000FF", "#FF0000,#00FF00,#0000FF", ""}) {
            const TextStyle plain = StringUtils::createGradientTextStyle(QString::fromLatin1(text));
            QCOMPARE(plain.foreground.style(), Qt::NoBrush);
            QCOMPARE(plain.color, QColor(Qt::white));
        }
    }

    void textTests_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("json");
        QTest::newRow("null") << QString() << true << false;
        QTest::newRow("blanks") << " \n\t" << true << false;
        QTest::newRow("object") << R"({"a": 1})" << false << true;
        QTest::newRow("list") << R"([{"insert": "hi\n"}])" << false << true;
        QTest::newRow("number") << "42" << false << true;
        QTest::newRow("string") << R"("text")" << false << true;
        QTest::newRow("two values") << "1,2" << false << false;
        QTest::newRow("broken") << R"({"a": )" << false << false;
        QTest::newRow("plain text") << "你好" << false << false;
    }
    void textTests() {
        QFETCH(QString, text);
        QFETCH(bool, empty);
        QFETCH(bool, json);
        QCOMPARE(StringUtils::isEmpty(text), empty);
        QCOMPARE(StringUtils::isJson(text), json);
    }

    void randomStrings() {
        static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{4}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString s = RandomUtils::generateRandomString();
            QVERIFY2(shape.match(s).hasMatch(), qPrintable(s));
            seen.insert(s);
        }
        QVERIFY(seen.size() > 190); // 62^4 codes: repeats in 200 draws are rare
    }
};

KIVO_TEST(TestStringUtils)
#include "test_string_utils.moc"
