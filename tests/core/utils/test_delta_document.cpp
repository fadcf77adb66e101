#include "test_registry.h"

#include "utils/delta/delta_document.h"
#include "utils/delta/picture_address.h"
#include "utils/string_utils.h"

#include <QTest>

using namespace kivo;

namespace {
// JSON written with single quotes, which keeps the tables readable.
QString deltaDocumentJ(const char *json) {
    return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"'));
}
} // namespace

class TestDeltaDocument : public QObject {
    Q_OBJECT

private slots:
    void isDocument_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty text") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("  \n ") << false;
        QTest::newRow("not json") << QStringLiteral("hello") << false;
        QTest::newRow("object, not list") << deltaDocumentJ("{'insert':'a\\n'}") << false;
        QTest::newRow("empty list") << QStringLiteral("[]") << false;
        QTest::newRow("one line break") << deltaDocumentJ("[{'insert':'\\n'}]") << true;
        QTest::newRow("formatted") << deltaDocumentJ("[{'insert':'hi','attributes':{'bold':true}},{'insert':'\\n'}]")
                                   << true;
        QTest::newRow("no closing line break") << deltaDocumentJ("[{'insert':'hi'}]") << false;
        QTest::newRow("ends with embed") << deltaDocumentJ(
                                                "[{'insert':'a\\n'},{'insert':{'image':'https://127.0.0.1/a.png'}}]")
                                         << false;
        QTest::newRow("embed then line break")
            << deltaDocumentJ("[{'insert':{'image':'https://127.0.0.1/a.png'}},{'insert':'\\n'}]") << true;
        QTest::newRow("unknown embed") << deltaDocumentJ("[{'insert':{'formula':'x^2'}},{'insert':'\\n'}]") << true;
        QTest::newRow("embed with two keys")
            << deltaDocumentJ("[{'insert':{'image':'a','video':'b'}},{'insert':'\\n'}]") << false;
        QTest::newRow("retain") << deltaDocumentJ("[{'retain':3},{'insert':'\\n'}]") << false;
        QTest::newRow("no insert") << deltaDocumentJ("[{'attributes':{'bold':true}},{'insert':'\\n'}]") << false;
        QTest::newRow("number insert") << deltaDocumentJ("[{'insert':5},{'insert':'\\n'}]") << false;
        QTest::newRow("attributes not object")
            << deltaDocumentJ("[{'insert':'a','attributes':'bold'},{'insert':'\\n'}]") << false;
        QTest::newRow("list of texts") << deltaDocumentJ("['a\\n']") << false;
        QTest::newRow("trailing empty insert") << deltaDocumentJ("[{'insert':'a\\n'},{'insert':''}]") << true;
        QTest::newRow("escaped line break text") << deltaDocumentJ("[{'insert':'\\\\n'}]") << false;
    }
    void isDocument() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(DeltaDocument::isDocument(text), expected);
        QCOMPARE(StringUtils::isDocument(text), expected);
    }

    void mergesAdjacentTextWithEqualAttributes() {
        const auto doc = DeltaDocument::fromJsonText(
            deltaDocumentJ("[{'insert':'a'},{'insert':'b','attributes':{}},{'insert':'c','attributes':{'bold':true}},"
                           "{'insert':'d','attributes':{'bold':true}},{'insert':'\\n'}]"));
        QVERIFY(doc);
        QCOMPARE(doc->toJsonText(),
                 deltaDocumentJ("[{'insert':'ab'},{'attributes':{'bold':true},'insert':'cd'},{'insert':'\\n'}]"));
    }

    void plainTextSkipsEmbeds() {
        DeltaDocument doc;
        doc.insert(QStringLiteral("看"), {{QStringLiteral("bold"), true}});
        doc.insertEmbed(QStringLiteral("image"), QStringLiteral("https://127.0.0.1/x.png"));
        doc.insert(QStringLiteral("这里\n第二行\n"));
        QCOMPARE(doc.plainText(), QStringLiteral("看这里\n第二行\n"));
        QVERIFY(doc.containsEmbed(QStringLiteral("image")));
        QVERIFY(!doc.containsEmbed(QStringLiteral("video")));
    }

    void pictureAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowLocal");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("localPath");
        const int network = int(PictureAddress::Kind::network);
        const int local = int(PictureAddress::Kind::localFile);
        const int refused = int(PictureAddress::Kind::refused);
        QTest::newRow("https") << QStringLiteral("https://127.0.0.1/a.png") << false << network << QString();
        QTest::newRow("http") << QStringLiteral("http://127.0.0.1/a.png") << false << network << QString();
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTP://127.0.0.1/a.png") << false << refused << QString();
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/a.png") << true << refused << QString();
        QTest::newRow("local refused for others") << QStringLiteral("/tmp/a.png") << false << refused << QString();
        QTest::newRow("own local") << QStringLiteral("/tmp/a.png") << true << local << QStringLiteral("/tmp/a.png");
        QTest::newRow("own file url") << QStringLiteral("file:///tmp/a.png") << true << local
                                      << QStringLiteral("/tmp/a.png");
        QTest::newRow("unc") << QStringLiteral("\\\\server\\share\\a.png") << true << refused << QString();
        QTest::newRow("unc forward") << QStringLiteral("//server/share/a.png") << true << refused << QString();
        QTest::newRow("file url with host")
            << QStringLiteral("file://server/share/a.png") << true << refused << QString();
    }
    void pictureAddress() {
        QFETCH(QString, address);
        QFETCH(bool, allowLocal);
        QFETCH(int, kind);
        QFETCH(QString, localPath);
        const PictureAddress resolved = PictureAddress::resolve(address, allowLocal);
        QCOMPARE(int(resolved.kind), kind);
        QCOMPARE(resolved.localPath, localPath);
    }
};

KIVO_TEST(TestDeltaDocument)
#include "test_delta_document.moc"
