#include "test_registry.h"

#include "utils/delta/delta_text_document.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace kivo;

namespace {
// JSON written with single quotes, which keeps the tables readable.
QString deltaTextDocumentJ(const char *json) {
    return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"'));
}
} // namespace

namespace {
DeltaDocument parse(const QString &json) {
    auto doc = DeltaDocument::fromJsonText(json);
    if (!doc)
        qFatal("not a document: %s", qPrintable(json));
    return *doc;
}
} // namespace

class TestDeltaTextDocument : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << deltaTextDocumentJ("[{'insert':'\\n'}]") << "";
        QTest::newRow("two lines") << deltaTextDocumentJ("[{'insert':'第一行\\n第二行\\n'}]") << "第一行\n第二行";
        QTest::newRow("empty lines") << deltaTextDocumentJ("[{'insert':'\\n\\na\\n\\n'}]") << "\n\na\n";
        QTest::newRow("inline attributes")
            << deltaTextDocumentJ(
                   "[{'attributes':{'bold':true},'insert':'b'},{'attributes':{'italic':true},'insert':'i'},"
                   "{'attributes':{'underline':true},'insert':'u'},{'attributes':{'strike':true},'insert':'s'},"
                   "{'attributes':{'code':true},'insert':'c'},{'attributes':{'bold':true,'italic':true,'underline':"
                   "true},"
                   "'insert':'biu'},{'insert':'\\n'}]")
            << "biuscbiu";
        QTest::newRow("colours")
            << deltaTextDocumentJ("[{'attributes':{'color':'#FFFF9100'},'insert':'橙'},{'attributes':{'background':"
                                  "'#FF00FF00'},'insert':'绿'},{'insert':'\\n'}]")
            << "橙绿";
        QTest::newRow("link")
            << deltaTextDocumentJ("[{'attributes':{'link':'https://127.0.0.1/x'},'insert':'网页'},{'insert':' 后\\n'}]")
            << "网页 后";
        QTest::newRow("blockquote")
            << deltaTextDocumentJ(
                   "[{'insert':'引用'},{'attributes':{'blockquote':true},'insert':'\\n'},{'insert':'正文\\n'}]")
            << "引用\n正文";
        QTest::newRow("two quoted lines")
            << deltaTextDocumentJ("[{'insert':'a'},{'attributes':{'blockquote':true},'insert':'\\n'},{'"
                                  "insert':'b'},{'attributes':{'blockquote':true},'insert':'\\n'}]")
            << "a\nb";
        QTest::newRow("bold before quote break")
            << deltaTextDocumentJ(
                   "[{'attributes':{'bold':true},'insert':'粗'},{'attributes':{'blockquote':true},'insert':'\\n'}]")
            << "粗";
        QTest::newRow("lists")
            << deltaTextDocumentJ(
                   "[{'insert':'一'},{'attributes':{'list':'ordered'},'insert':'\\n'},{'insert':'二'},{'attributes':{'"
                   "list':'ordered'},'insert':'\\n'},"
                   "{'insert':'点'},{'attributes':{'list':'bullet'},'insert':'\\n'},{'insert':'完\\n'}]")
            << "一\n二\n点\n完";
        QTest::newRow("image")
            << deltaTextDocumentJ("[{'insert':'看'},{'insert':{'image':'https://127.0.0.1/a.png'}},{'insert':'\\n'}]")
            << "看\uFFFC";
        QTest::newRow("same image twice")
            << deltaTextDocumentJ(
                   "[{'insert':{'image':'https://127.0.0.1/a.png'}},{'insert':{'image':'https://127.0.0.1/"
                   "a.png'}},{'insert':'\\n'}]")
            << "\uFFFC\uFFFC";
        QTest::newRow("unknown embed and attribute")
            << deltaTextDocumentJ("[{'insert':{'formula':{'tex':'x^2'}}},{'attributes':{'size':'large'},'insert':'大'},"
                                  "{'attributes':{'"
                                  "align':'center'},'insert':'\\n'}]")
            << "\uFFFC大";
        QTest::newRow("video and timeStamp")
            << deltaTextDocumentJ("[{'insert':{'video':'https://127.0.0.1/"
                                  "v.mp4'}},{'insert':'\\n'},{'insert':{'timeStamp':'12:00'}},{'insert':'\\n'}]")
            << "\uFFFC\n\uFFFC";
        QTest::newRow("local picture") << deltaTextDocumentJ(
                                              "[{'insert':{'image':'file:///tmp/p.png'}},{'insert':'\\n'}]")
                                       << "\uFFFC";
    }
    void roundTrip() {
        QFETCH(QString, json);
        QFETCH(QString, plain);
        const DeltaDocument delta = parse(json);
        QTextDocument document;
        DeltaTextDocument::write(delta, &document);
        QCOMPARE(document.toPlainText(), plain);
        const DeltaDocument back = DeltaTextDocument::read(&document);
        QCOMPARE(back.toJsonText(), delta.toJsonText());
        QCOMPARE(back, delta);
    }

    void visibleFormatting() {
        QTextDocument document;
        DeltaTextStyles styles;
        DeltaTextDocument::write(
            parse(deltaTextDocumentJ(
                "[{'attributes':{'bold':true},'insert':'b'},{'attributes':{'link':'https://127.0.0.1'},'insert':'l'},"
                "{'attributes':{'code':true},'insert':'c'},{'attributes':{'color':'#80FF0000'},'insert':'r'},"
                "{'insert':'q'},{'attributes':{'blockquote':true},'insert':'\\n'},{'insert':'o'},{'attributes':{'"
                "list':'ordered'},'insert':'\\n'}]")),
            &document, styles);
        auto formatAt = [&](int position) {
            QTextCursor c(&document);
            c.setPosition(position + 1);
            return c.charFormat();
        };
        QCOMPARE(formatAt(0).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(1).isAnchor());
        QCOMPARE(formatAt(1).anchorHref(), QStringLiteral("https://127.0.0.1"));
        QVERIFY(formatAt(1).fontUnderline());
        QCOMPARE(formatAt(2).foreground().color(), styles.codeColor);
        QVERIFY(formatAt(2).fontFixedPitch());
        // Alpha comes first in the Delta colour text.
        QCOMPARE(formatAt(3).foreground().color(), QColor(255, 0, 0, 0x80));
        QVERIFY(formatAt(4).fontItalic());
        QCOMPARE(document.firstBlock().blockFormat().leftMargin(), qreal(styles.quoteIndent));
        const QTextBlock second = document.firstBlock().next();
        QVERIFY(second.textList());
        QCOMPARE(second.textList()->format().style(), QTextListFormat::ListDecimal);
    }

    void typingKeepsTheAttributesOfTheText() {
        QTextDocument document;
        DeltaTextDocument::write(
            parse(deltaTextDocumentJ("[{'attributes':{'bold':true},'insert':'ab'},{'insert':'\\n'}]")), &document);
        QTextCursor cursor(&document);
        cursor.setPosition(1);
        cursor.insertText(QStringLiteral("x")); // takes the format of the text before it
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("y"));
        QCOMPARE(DeltaTextDocument::read(&document).toJsonText(),
                 deltaTextDocumentJ("[{'attributes':{'bold':true},'insert':'axby'},{'insert':'\\n'}]"));
    }

    void formatSelectionTogglesOneAttribute() {
        QTextDocument document;
        DeltaTextDocument::write(
            parse(deltaTextDocumentJ("[{'attributes':{'italic':true},'insert':'abcd'},{'insert':'\\n'}]")), &document);
        QTextCursor cursor(&document);
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        DeltaTextDocument::formatSelection(cursor, QStringLiteral("bold"), true, {});
        QCOMPARE(
            DeltaTextDocument::read(&document).toJsonText(),
            deltaTextDocumentJ(
                "[{'attributes':{'italic':true},'insert':'a'},{'attributes':{'bold':true,'italic':true},'insert':'bc'},"
                "{'attributes':{'italic':true},'insert':'d'},{'insert':'\\n'}]"));
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        DeltaTextDocument::formatSelection(cursor, QStringLiteral("italic"), QJsonValue::Undefined, {});
        QCOMPARE(DeltaTextDocument::read(&document).toJsonText(),
                 deltaTextDocumentJ("[{'insert':'a'},{'attributes':{'bold':true},'insert':'bc'},{'insert':'d\\n'}]"));
    }

    void formatLinesSetsAndClearsQuotes() {
        QTextDocument document;
        DeltaTextDocument::write(parse(deltaTextDocumentJ("[{'insert':'a\\nb\\nc\\n'}]")), &document);
        QTextCursor cursor(&document);
        cursor.setPosition(0);
        cursor.setPosition(3, QTextCursor::KeepAnchor); // lines a and b
        DeltaTextDocument::formatLines(cursor, QStringLiteral("blockquote"), true, {});
        QCOMPARE(DeltaTextDocument::read(&document).toJsonText(),
                 deltaTextDocumentJ("[{'insert':'a'},{'attributes':{'blockquote':true},'insert':'\\n'},{'insert':'b'},"
                                    "{'attributes':{'blockquote':true},'insert':'\\n'},{'insert':'c\\n'}]"));
        QVERIFY(document.firstBlock().begin().fragment().charFormat().fontItalic());
        DeltaTextDocument::formatLines(cursor, QStringLiteral("blockquote"), QJsonValue::Undefined, {});
        QCOMPARE(DeltaTextDocument::read(&document).toJsonText(), deltaTextDocumentJ("[{'insert':'a\\nb\\nc\\n'}]"));
        QVERIFY(!document.firstBlock().begin().fragment().charFormat().fontItalic());
    }

    void leavingAListByTheEditorDropsTheListAttribute() {
        QTextDocument document;
        DeltaTextDocument::write(
            parse(deltaTextDocumentJ("[{'insert':'a'},{'attributes':{'list':'bullet'},'insert':'\\n'}]")), &document);
        QTextBlock block = document.firstBlock();
        block.textList()->remove(block);
        QCOMPARE(DeltaTextDocument::read(&document).toJsonText(), deltaTextDocumentJ("[{'insert':'a\\n'}]"));
    }

    void selectionAndPaste() {
        QTextDocument source;
        DeltaTextDocument::write(
            parse(deltaTextDocumentJ(
                "[{'insert':'12'},{'attributes':{'bold':true},'insert':'34'},{'insert':'5\\n67\\n'}]")),
            &source);
        QTextCursor selection(&source);
        selection.setPosition(1);
        selection.setPosition(7, QTextCursor::KeepAnchor); // "2345\n6"
        const DeltaDocument part = DeltaTextDocument::readSelection(selection);
        QCOMPARE(
            part.toJsonText(),
            deltaTextDocumentJ("[{'insert':'2'},{'attributes':{'bold':true},'insert':'34'},{'insert':'5\\n6\\n'}]"));

        QTextDocument target;
        DeltaTextDocument::write(parse(deltaTextDocumentJ("[{'insert':'AB\\n'}]")), &target);
        QTextCursor at(&target);
        at.setPosition(1);
        DeltaTextDocument::insert(part, at);
        QCOMPARE(
            DeltaTextDocument::read(&target).toJsonText(),
            deltaTextDocumentJ("[{'insert':'A2'},{'attributes':{'bold':true},'insert':'34'},{'insert':'5\\n6B\\n'}]"));
    }
};

KIVO_TEST(TestDeltaTextDocument)
#include "test_delta_text_document.moc"
