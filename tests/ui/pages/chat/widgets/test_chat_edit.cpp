#include "test_registry.h"

#include "kit/kit_fixture.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_edit_shadow.h"
#include "pages/chat/widgets/emoji_picker.h"
#include "popups/popup_overlay.h"
#include "services/preferences.h"
#include "theme/theme_provider.h"
#include "utils/delta/delta_document.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kivo;
using kivo::test::KitWindow;

namespace {
QString draftOf(const QString &text) {
    DeltaDocument d;
    d.insert(text + "\n");
    return d.toJsonText();
}

// The texts of the lines that the view shows, each followed by "!" when only a slice of it shows
// (lines sit at fractional positions: a pixel's fraction does not count).
QStringList shownLines(QTextEdit *view) {
    const qreal top = view->verticalScrollBar()->value();
    const qreal bottom = top + view->viewport()->height();
    QStringList shown;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const qreal blockTop = view->document()->documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const qreal lineTop = blockTop + line.y();
            const qreal lineBottom = lineTop + line.height();
            if (lineBottom <= top + 1 || lineTop >= bottom - 1)
                continue;
            const bool whole = lineTop >= top - 1 && lineBottom <= bottom + 1;
            shown.append(block.text().mid(line.textStart(), line.textLength()) + (whole ? "" : "!"));
        }
    }
    return shown;
}
} // namespace

class TestChatEdit : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<KitWindow> kit;
    QList<QJsonArray> sent;

    std::unique_ptr<Preferences> preferences;
    Preferences &prefs() { return *preferences; }

    ChatEdit *makeEdit(const QString &session = "s1", bool canSend = true) {
        auto *column = kit->window->layout() ? static_cast<QVBoxLayout *>(kit->window->layout())
                                             : new QVBoxLayout(kit->window.get());
        column->addStretch(1);
        auto *edit = new ChatEdit({.onSendMessage = [this](const QJsonArray &ops) { sent.append(ops); },
                                   .sessionId = session,
                                   .canSend = canSend},
                                  prefs(), kit->window.get());
        edit->setTemporaryFolder(dir.path());
        column->addWidget(edit);
        edit->show();
        return edit;
    }
    static void type(ChatEdit *edit, const QString &text) { QTest::keyClicks(edit->editor(), text); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
    }
    void init() {
        kit = std::make_unique<KitWindow>();
        sent.clear();
        prefs().remove(ChatEdit::draftKey("s1"));
    }
    void cleanup() { kit.reset(); }

    void draftRestoresWithCursorAtEnd_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("49 characters stay collapsed") << 49 << false;
        QTest::newRow("50 characters (51 with the line break) expand") << 50 << true;
        QTest::newRow("51 characters expand") << 51 << true;
    }
    void draftRestoresWithCursorAtEnd() {
        QFETCH(int, length);
        QFETCH(bool, expanded);
        const QString text(length, QLatin1Char('x'));
        prefs().setValue(ChatEdit::draftKey("s1"), draftOf(text));
        ChatEdit *edit = makeEdit();
        QCOMPARE(edit->editor()->toPlainText(), text);
        QCOMPARE(edit->editor()->textCursor().position(), length);
        QCOMPARE(edit->isExpanded(), expanded);
        QTRY_VERIFY(edit->editor()->hasFocus());
        if (expanded)
            QTRY_VERIFY(edit->height() > ChatEdit::kExpandedMinHeight);
        else
            QCOMPARE(edit->height(), ChatEdit::kCollapsedHeight);
        // Typing goes on at the end and stores the draft again.
        type(edit, "y");
        QCOMPARE(DeltaDocument::fromJsonText(prefs().string(ChatEdit::draftKey("s1")))->plainText(), text + "y\n");
    }

    void collapsedShowsTheCursorLineWhole_data() {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QStringList>("typed"); // lines typed with Shift+Enter between them
        QTest::addColumn<int>("ups");
        QTest::addColumn<QString>("shown");
        QTest::newRow("restored draft of three lines") << "first\nsecond\nthird" << QStringList() << 0 << "third";
        QTest::newRow("line break typed") << "" << QStringList{"first", "second"} << 0 << "second";
        QTest::newRow("cursor moved up") << "first\nsecond\nthird" << QStringList() << 1 << "second";
        QTest::newRow("typed after a restored draft") << "first\nsecond" << QStringList{"x"} << 0 << "secondx";
    }
    void collapsedShowsTheCursorLineWhole() {
        QFETCH(QString, draft);
        QFETCH(QStringList, typed);
        QFETCH(int, ups);
        QFETCH(QString, shown);
        if (!draft.isEmpty())
            prefs().setValue(ChatEdit::draftKey("s1"), draftOf(draft));
        ChatEdit *edit = makeEdit();
        QVERIFY(!edit->isExpanded());
        for (int i = 0; i < typed.size(); ++i) {
            if (i > 0 && !typed[i - 1].isEmpty())
                QTest::keyClick(edit->editor(), Qt::Key_Return, Qt::ShiftModifier);
            type(edit, typed[i]);
        }
        for (int i = 0; i < ups; ++i)
            QTest::keyClick(edit->editor(), Qt::Key_Up);
        QTRY_COMPARE(shownLines(edit->editor()), QStringList{shown});
        QCOMPARE(edit->height(), ChatEdit::kCollapsedHeight);
        // The wheel settles on a whole line too.
        edit->editor()->verticalScrollBar()->setValue(edit->editor()->verticalScrollBar()->value() - 5);
        QTRY_VERIFY(!shownLines(edit->editor()).join("").contains("!"));
        // Expanded and back, it still shows the cursor's line.
        edit->toggleExpand();
        edit->toggleExpand();
        QTRY_COMPARE(shownLines(edit->editor()), QStringList{shown});
    }

    void expandedEditorCastsItsShadowOverTheHistory_data() {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("shadow");
        QTest::newRow("collapsed") << false << false << false;
        QTest::newRow("expanded") << false << true << true;
        QTest::newRow("expanded, transparent") << true << true << false;
    }
    void expandedEditorCastsItsShadowOverTheHistory() {
        QFETCH(bool, transparent);
        QFETCH(bool, expanded);
        QFETCH(bool, shadow);
        QWidget *window = kit->window.get();
        auto *column = new QVBoxLayout(window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *history = new QWidget(window);
        history->setAutoFillBackground(true);
        column->addWidget(history, 1);
        auto *edit = new ChatEdit({.sessionId = "s1", .transparent = transparent}, prefs(), window);
        column->addWidget(edit);
        edit->show();
        if (expanded)
            edit->toggleExpand();
        QTRY_COMPARE(edit->height(), expanded ? int(window->height() * 0.8) : ChatEdit::kCollapsedHeight);
        auto *shade = window->findChild<ChatEditShadow *>();
        if (!shadow) {
            QVERIFY(!shade || !shade->isVisible());
            return;
        }
        QVERIFY(shade);
        QTRY_VERIFY(shade->isVisible());
        QCOMPARE(shade->geometry().bottom() + 1, edit->y());
        QVERIFY(shade->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Darker just above the editor than further up the history.
        const QImage shot = window->grab().toImage();
        const int x = edit->width() / 2;
        QVERIFY(qGray(shot.pixel(x, edit->y() - 1)) < qGray(shot.pixel(x, edit->y() - 30)));
        edit->toggleExpand();
        QVERIFY(!shade->isVisible());
    }

    void enterSendsOnlyWhenCollapsed() {
        ChatEdit *edit = makeEdit();
        type(edit, "hello");
        QTest::keyClick(edit->editor(), Qt::Key_Return);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(DeltaDocument::fromJson(sent[0])->plainText(), QStringLiteral("hello\n"));
        QCOMPARE(edit->editor()->toPlainText(), QString());
        QVERIFY(!prefs().contains(ChatEdit::draftKey("s1")));

        edit->toggleExpand();
        type(edit, "one");
        QTest::keyClick(edit->editor(), Qt::Key_Return);
        type(edit, "two");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(edit->editor()->toPlainText(), QStringLiteral("one\ntwo"));
        // Only the button sends from the expanded layout, which then collapses at once.
        QTest::mouseClick(edit->sendButton(), Qt::LeftButton);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(DeltaDocument::fromJson(sent[1])->plainText(), QStringLiteral("one\ntwo\n"));
        QVERIFY(!edit->isExpanded());
        QCOMPARE(edit->height(), ChatEdit::kCollapsedHeight);
    }

    void blankDocumentsAreNeitherSentNorStored() {
        ChatEdit *edit = makeEdit();
        type(edit, "  ");
        QTest::keyClick(edit->editor(), Qt::Key_Return, Qt::ShiftModifier);
        type(edit, " \t");
        QVERIFY(!prefs().contains(ChatEdit::draftKey("s1")));
        QTest::mouseClick(edit->sendButton(), Qt::LeftButton);
        QVERIFY(sent.isEmpty());
        // A picture alone is a message.
        edit->setPictureChooser([](QWidget *) { return QStringLiteral("/tmp/only-picture.png"); });
        edit->toggleExpand();
        QTest::mouseClick(edit->pictureButton(), Qt::LeftButton);
        QVERIFY(prefs().contains(ChatEdit::draftKey("s1")));
        QTest::mouseClick(edit->sendButton(), Qt::LeftButton);
        QCOMPARE(sent.size(), 1);
        QVERIFY(DeltaDocument::fromJson(sent[0])->containsEmbed("image"));
    }

    void emojiReplacesTheSelection_data() {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("selected forwards") << false;
        QTest::newRow("selected backwards") << true;
    }
    void emojiReplacesTheSelection() {
        QFETCH(bool, backwards);
        ChatEdit *edit = makeEdit();
        type(edit, "abcdef");
        QTextCursor cursor = edit->editor()->textCursor();
        cursor.setPosition(backwards ? 4 : 2);
        cursor.setPosition(backwards ? 2 : 4, QTextCursor::KeepAnchor);
        edit->editor()->setTextCursor(cursor);

        QTest::mouseClick(edit->emojiButton()->parentWidget(), Qt::LeftButton);
        QTRY_VERIFY(edit->emojiMenu()->isShown());
        EmojiPicker *picker = nullptr;
        QTRY_VERIFY((picker = kit->window->findChild<EmojiPicker *>()) && !picker->isLoading());
        const auto buttons = picker->emojiButtons(0);
        QVERIFY(!buttons.isEmpty());
        const QString emoji = buttons[0]->text();
        QTest::mouseClick(buttons[0], Qt::LeftButton);

        QCOMPARE(edit->editor()->toPlainText(), "ab" + emoji + "ef");
        QCOMPARE(edit->editor()->textCursor().position(), 2 + int(emoji.size()));
        QVERIFY(!edit->editor()->textCursor().hasSelection());
        QTRY_VERIFY(!edit->emojiMenu()->isShown());
    }

    void pastedPictureIsSavedAndShown() {
        ChatEdit *edit = makeEdit();
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        auto *mime = new QMimeData;
        mime->setImageData(image);
        QApplication::clipboard()->setMimeData(mime);
        edit->editor()->paste();
        const QStringList files = QDir(dir.path()).entryList({"image-file-*.png"});
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression("^image-file-\\d{4}-\\d\\d-\\d\\dT\\d\\d_\\d\\d_\\d\\d(\\.\\d+)?\\.png$")
                     .match(files[0])
                     .hasMatch(),
                 qPrintable(files[0]));
        const auto ops = DeltaDocument::fromJson(edit->operations());
        QVERIFY(ops && ops->containsEmbed("image"));
        QCOMPARE(ops->operations()[0].embedValue.toString(), dir.filePath(files[0]));
    }

    void disposalKeepsTheDraft() {
        ChatEdit *edit = makeEdit();
        type(edit, "unsent");
        delete edit;
        QCOMPARE(DeltaDocument::fromJsonText(prefs().string(ChatEdit::draftKey("s1")))->plainText(),
                 QStringLiteral("unsent\n"));
    }

    void withoutPermissionShowsTheNotice() {
        ChatEdit *edit = makeEdit("s1", false);
        QVERIFY(!edit->editor());
        QVERIFY(edit->notice()->isVisible());
        QCOMPARE(edit->notice()->text(), QStringLiteral("你没有权限在此频道发送消息"));
    }
};

KIVO_TEST(TestChatEdit)
#include "test_chat_edit.moc"
