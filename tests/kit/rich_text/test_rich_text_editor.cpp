#include "test_registry.h"

#include "overlay/overlay_host.h"
#include "rich_text/rich_text_editor.h"
#include "tooltips/custom_tooltip.h"

#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace kivo;

namespace {
// JSON written with single quotes, which keeps the tables readable.
QString j(const char *json) { return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"')); }
} // namespace

class TestRichTextEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QStringList changes;

    RichTextEditor *editor(const QString &content, const QString &title = QStringLiteral("介绍一下你的服务器")) {
        auto *field = new RichTextEditor(
            title, QStringLiteral("在这里输入服务器介绍..."), 180, content,
            [this](const QString &json) { changes.append(json); }, window.get());
        field->setGeometry(0, 0, 500, 260);
        window->show();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
        field->editor()->setFocus();
        return field;
    }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        changes.clear();
    }
    void cleanup() { window.reset(); }

    void unusableContentStartsEmpty_data() {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("not json") << QStringLiteral("你好");
        QTest::newRow("not a list") << j("{'insert':'x\\n'}");
        QTest::newRow("empty list") << QStringLiteral("[]");
    }
    void unusableContentStartsEmpty() {
        QFETCH(QString, content);
        auto *field = editor(content);
        QCOMPARE(field->editor()->toPlainText(), QString());
        QCOMPARE(field->editor()->placeholderText(), QStringLiteral("在这里输入服务器介绍..."));
        QTest::keyClick(field->editor(), Qt::Key_A);
        QTRY_VERIFY(!changes.isEmpty());
        QCOMPARE(changes.last(), j("[{'insert':'a\\n'}]"));
    }

    void showsTheStoredDocumentAndReportsCursorMoves() {
        const QString stored = j("[{'attributes':{'bold':true},'insert':'粗'},{'insert':'体\\n'}]");
        auto *field = editor(stored);
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("粗体"));
        QCOMPARE(field->documentJson(), stored);
        QTest::qWait(0);
        changes.clear();
        QTest::keyClick(field->editor(), Qt::Key_Right);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.last(), stored);
        QVERIFY(field->toolButton("bold")->isChecked());
    }

    void newContentReplacesTheDocument_data() {
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("cursor");
        QTest::newRow("shorter than the cursor") << QStringLiteral("ab") << 0;
        QTest::newRow("longer keeps the cursor") << QStringLiteral("0123456789abc") << 8;
    }
    void newContentReplacesTheDocument() {
        QFETCH(QString, newText);
        QFETCH(int, cursor);
        auto *field = editor(j("[{'insert':'abcdefgh\\n'}]"));
        field->editor()->moveCursor(QTextCursor::End);
        QCOMPARE(field->editor()->textCursor().position(), 8);
        QTest::qWait(0);
        changes.clear();
        const QString content = j("[{'insert':'") + newText + j("\\n'}]");
        field->setInitialContent(content);
        QCOMPARE(field->editor()->toPlainText(), QStringLiteral("abcdefgh")); // after the current frame
        QTRY_COMPARE(field->editor()->toPlainText(), newText);
        QCOMPARE(field->editor()->textCursor().position(), cursor);
        QVERIFY(changes.contains(content));
    }

    void toolbarFormatsTheSelectionAndWhatIsTypedNext() {
        auto *field = editor(j("[{'insert':'abc\\n'}]"));
        QTextCursor cursor = field->editor()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        field->editor()->setTextCursor(cursor);
        QTest::mouseClick(field->toolButton("bold"), Qt::LeftButton);
        QCOMPARE(field->documentJson(), j("[{'attributes':{'bold':true},'insert':'ab'},{'insert':'c\\n'}]"));

        field->editor()->moveCursor(QTextCursor::End);
        QTest::mouseClick(field->toolButton("code"), Qt::LeftButton);
        QVERIFY(field->toolButton("code")->isChecked());
        QTest::keyClicks(field->editor(), "x");
        QCOMPARE(field->documentJson(), j("[{'attributes':{'bold':true},'insert':'ab'},{'insert':'c'},{'attributes':{'"
                                          "code':true},'insert':'x'},{'insert':'\\n'}]"));

        QTest::mouseClick(field->toolButton("blockquote"), Qt::LeftButton);
        QCOMPARE(field->documentJson(),
                 j("[{'attributes':{'bold':true},'insert':'ab'},{'insert':'c'},{'attributes':{'code':true},'insert':'x'"
                   "},{'attributes':{'blockquote':true},'insert':'\\n'}]"));
        QTRY_VERIFY(!changes.isEmpty() && changes.last() == field->documentJson());
    }

    void enterStartsANewLine() {
        auto *field = editor(QString());
        QTest::keyClicks(field->editor(), "a");
        QTest::keyClick(field->editor(), Qt::Key_Return);
        QTest::keyClicks(field->editor(), "b");
        QTest::keyClick(field->editor(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field->editor(), "c");
        QCOMPARE(field->documentJson(), j("[{'insert':'a\\nb\\nc\\n'}]"));
    }

    void toolbarButtonsShowTheirTooltipBelow_data() {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("text");
        QTest::newRow("bold") << "bold" << QStringLiteral("粗体");
        QTest::newRow("italic") << "italic" << QStringLiteral("斜体");
        QTest::newRow("underline") << "underline" << QStringLiteral("下划线");
        QTest::newRow("code") << "code" << QStringLiteral("行内代码");
        QTest::newRow("blockquote") << "blockquote" << QStringLiteral("引用");
    }
    void toolbarButtonsShowTheirTooltipBelow() {
        QFETCH(QString, attribute);
        QFETCH(QString, text);
        auto *host = new OverlayHost(window.get());
        auto *field = editor(QString());
        QToolButton *button = field->toolButton(attribute);
        auto *tooltip = button->findChild<CustomTooltip *>();
        QVERIFY(tooltip);
        QCOMPARE(tooltip->message(), text);
        QTest::mouseMove(window->windowHandle(), button->mapTo(window.get(), button->rect().center()));
        QTRY_VERIFY(tooltip->bubble() && tooltip->bubble()->isVisible());
        const qreal buttonCentre = button->mapTo(window.get(), QPoint(0, 0)).y() + button->height() / 2.0;
        QCOMPARE(tooltip->bubble()->mapTo(window.get(), QPoint(0, 0)).y(), qRound(buttonCentre + 20));
        QCOMPARE(tooltip->bubble()->parentWidget(), host->passiveLayer());
    }

    void titleIsShownOnlyWhenGiven() {
        auto *with = editor(QString());
        QVERIFY(with->titleLabel()->isVisible());
        auto *without = editor(QString(), QString());
        QVERIFY(!without->titleLabel()->isVisible());
    }
};

KIVO_TEST(TestRichTextEditor)
#include "test_rich_text_editor.moc"
