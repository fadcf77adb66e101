#include "dev_server_process.h"
#include "kit/open_dialog.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "generous_waits.h"
#include "ui/dev_server_window.h"
#include "ui/pages/game/second_member.h"
#include "ui/window_input.h"

#include "api/friend/friend_record_api.h"
#include "api/friend/friend_session_api.h"
#include "app/main_window.h"
#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/black_list/black_list_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/friend_request/friend_request_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/session_item_page.h"
#include "pages/friend/widgets/add_friend_request_dialog.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"
#include "services/preferences.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"
#include "views/elided_label.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kMarkupSession = QStringLiteral("s-markup");

// The message texts (painted documents) lying wholly inside the history's viewport.
QList<QWidget *> shownTexts(ChatHistoryList *history) {
    QList<QWidget *> out;
    const QRect view = history->viewport()->rect();
    for (QWidget *text : history->viewport()->findChildren<QWidget *>(QStringLiteral("chatRichText"))) {
        const QRect box(text->mapTo(history->viewport(), QPoint(0, 0)), text->size());
        if (text->isVisible() && view.contains(box))
            out.append(text);
    }
    return out;
}

// Text views laid over painted message texts and still on screen.
int openTextViews(ChatHistoryList *history) {
    int n = 0;
    for (QWidget *text : history->viewport()->findChildren<QWidget *>(QStringLiteral("chatRichText")))
        for (QTextEdit *view : text->findChildren<QTextEdit *>(QString(), Qt::FindDirectChildrenOnly))
            n += view->isVisible() ? 1 : 0;
    return n;
}

// Visible labels that would draw markup from their text rather than show it.
QStringList markupLabels(QWidget *root) {
    QStringList out;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich)
            out.append(label->metaObject()->className() + QStringLiteral(" ") + label->objectName() +
                       QStringLiteral(": ") + label->text());
    }
    return out;
}

} // namespace

// The friend area in the signed-in main window, driven as a member does: the "+" menu, reading and
// wheeling through a long conversation, typing after opening one, names made of markup, the black list.
class TestFriendAreaWindow : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    FriendPage *openFriendArea() {
        ui.router->go(QStringLiteral("/friend/friend-info/online"));
        FriendPage *frame = nullptr;
        [&] { QTRY_VERIFY((frame = ui.window->findChild<FriendPage *>())); }();
        return frame;
    }
    // Opens a conversation by a click on its row, as a member does.
    SessionItemPage *openConversation(const QString &id) {
        // A menu or dialog fading out still holds its barrier over the window.
        [&] { QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty()); }();
        FriendPage *frame = openFriendArea();
        if (!frame)
            return nullptr;
        SessionItemPage *page = nullptr;
        // The page loads against the development server: on a busy machine that takes longer than QTRY's default.
        [&] {
            // A click lands where the row is drawn: wait until it is laid out and shown in the list.
            QTRY_VERIFY_WITH_TIMEOUT(frame->item(id) && frame->item(id)->isVisible() &&
                                         frame->item(id)->visibleRegion().contains(QPoint(120, 20)),
                                     kWaitBoundMs);
            QTest::mouseClick(frame->item(id), Qt::LeftButton, {}, QPoint(120, 20));
            QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<SessionItemPage *>(ui.router->currentPage())) &&
                                         page->sessionId() == id,
                                     kWaitBoundMs);
            QTRY_VERIFY_WITH_TIMEOUT(page->chat() && page->chat()->isVisible(), kWaitBoundMs);
        }();
        return page;
    }
    template <typename T> T *openDialog() const { return liveDialog<T>(ui.window->overlayHost()); }
    void checkNoMarkup(const char *where) {
        const QStringList found = markupLabels(ui.window.get());
        QVERIFY2(found.isEmpty(), qPrintable(QString::fromLatin1(where) + QStringLiteral(": ") + found.join(" | ")));
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
    }
    void cleanupTestCase() { ui.stop(); }
    void init() { ui.window->resize(1280, 800); }

    void wheelOverMessageTextScrollsTheHistory() {
        SessionItemPage *page = openConversation(QStringLiteral("s-ake"));
        QVERIFY(page);
        QTRY_COMPARE(page->messages().size(), 50);
        ChatHistoryList *history = page->chat()->history();
        QScrollBar *bar = history->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        QTRY_VERIFY(!shownTexts(history).isEmpty());

        // The pointer rests on a message's text and the wheel turns upwards until an older page is asked for
        // (turning on while it loads could reach the top again and rightly ask for a third).
        QWidget *window = ui.window.get();
        int turns = 0;
        int last = bar->value();
        while (page->currentPage() == 1 && turns < 400) {
            const QList<QWidget *> texts = shownTexts(history);
            QVERIFY(!texts.isEmpty());
            QWidget *text = texts.at(texts.size() / 2);
            // A step aside each turn: Qt drops a move to where the pointer already is, and with it the enter.
            const QPoint at = text->mapTo(window, QPoint(4 + turns % 2, text->height() / 2));
            QTest::mouseMove(window, at);
            // Near the top the older page's loading row may lie over the text: a view opens only over text.
            QWidget *under = window->childAt(at);
            if (under && (under == text || text->isAncestorOf(under)))
                QTRY_COMPARE(openTextViews(history), 1);
            QVERIFY(openTextViews(history) <= 1);
            wheelAt(window, at, 120);
            ++turns;
            if (turns == 1)
                QVERIFY2(bar->value() < last, "the wheel over a message's text did not scroll the history");
            QVERIFY(openTextViews(history) <= 1);
            last = bar->value();
        }
        QTRY_VERIFY(page->messages().size() > 50);
        QCOMPARE(page->currentPage(), 2);
    }

    void plusMenuOpensBelowItsButton() {
        FriendPage *frame = openFriendArea();
        QVERIFY(frame);
        QWidget *plus = frame->plusButton();
        QTRY_VERIFY(plus->isVisible());
        QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
        CustomContextMenu *menu = nullptr;
        QTRY_VERIFY((menu = openDialog<CustomContextMenu>()));
        const QPoint corner = plus->mapTo(ui.window.get(), QPoint(0, plus->height()));
        QCOMPARE(menu->mapTo(ui.window.get(), menu->position()), corner);
        QCOMPARE(menu->entries().size(), 2);
        auto *add = qobject_cast<ContextMenuEntry *>(menu->entries().first());
        QVERIFY(add);
        QTRY_VERIFY(add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/friend/friend-info/add"));
        QTRY_VERIFY(!openDialog<CustomContextMenu>());
    }

    void typingRightAfterOpeningReachesTheEditor_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("draft");
        QTest::newRow("no draft") << QStringLiteral("s-laozhou") << QString();
        QTest::newRow("a draft") << QStringLiteral("s-mumu") << QStringLiteral("草稿");
    }
    void typingRightAfterOpeningReachesTheEditor() {
        QFETCH(QString, session);
        QFETCH(QString, draft);
        const QString key = QStringLiteral("draft_message_") + session;
        if (draft.isEmpty())
            ui.app.core->preferences.remove(key);
        else
            ui.app.core->preferences.setValue(key, QStringLiteral("[{\"insert\":\"%1\\n\"}]").arg(draft));
        SessionItemPage *page = openConversation(session);
        QVERIFY(page);
        auto *edit = qobject_cast<ChatEdit *>(page->chat()->editor());
        QVERIFY(edit);
        QTRY_VERIFY(edit->editor()->hasFocus());
        QTest::keyClick(ui.window->windowHandle(), 'g');
        QTest::keyClick(ui.window->windowHandle(), 'g');
        QTRY_COMPARE(edit->editor()->toPlainText(), draft + QStringLiteral("gg"));
        edit->editor()->clear();
    }

    // A friend card's buttons explain themselves in a tooltip; once it shows, a press anywhere on the button still
    // runs the button's action.
    void aButtonShowingItsTooltipStillTakesThePress_data() {
        QTest::addColumn<QPoint>("where"); // in quarters of the button, from its top left corner
        QTest::newRow("upper half") << QPoint(2, 1);
        QTest::newRow("centre") << QPoint(2, 2);
        QTest::newRow("lower half") << QPoint(2, 3);
    }
    void aButtonShowingItsTooltipStillTakesThePress() {
        QFETCH(QPoint, where);
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty());
        ui.router->go(QStringLiteral("/friend/friend-info/all"));
        QWidget *button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((button = [&]() -> QWidget * {
                                     for (auto *w : ui.window->findChildren<QWidget *>(QStringLiteral("发送消息")))
                                         if (w->isVisible())
                                             return w;
                                     return nullptr;
                                 }()),
                                 kWaitBoundMs);
        const QPointer<CustomTooltip> tip = button->findChild<CustomTooltip *>();
        QVERIFY(tip);
        const QPoint inButton(button->width() * where.x() / 4, button->height() * where.y() / 4);
        QTest::mouseMove(ui.window->windowHandle(), button->mapTo(ui.window.get(), inButton));
        QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
        const QRect anchor(button->mapTo(ui.window.get(), QPoint(0, 0)), button->size());
        const QRect bubble(tip->bubble()->mapTo(ui.window.get(), QPoint(0, 0)), tip->bubble()->size());
        QVERIFY(DevServerWindow::clickWhereShown(button, inButton));
        QTRY_VERIFY(ui.router->currentLocation().startsWith(QStringLiteral("/friend/session-item/")));
        QTRY_VERIFY(!tip || !tip->bubble());
        QVERIFY(!bubble.intersects(anchor));
    }

    void collapseButtonSaysWhatItDoes() {
        SessionItemPage *page = openConversation(QStringLiteral("s-xiaoyu"));
        QVERIFY(page);
        auto *edit = qobject_cast<ChatEdit *>(page->chat()->editor());
        QVERIFY(edit);
        QToolButton *button = edit->expandButton();
        auto *tip = button->findChild<CustomTooltip *>();
        QVERIFY(tip);
        QCOMPARE(tip->message(), QStringLiteral("展开"));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTRY_VERIFY(edit->isExpanded());
        QCOMPARE(tip->message(), QStringLiteral("收起"));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTRY_VERIFY(!edit->isExpanded());
        QCOMPARE(tip->message(), QStringLiteral("展开"));
    }

    // Another user's name, request message or code is shown as the text it is, wherever it appears.
    void markupFromOtherUsersShowsAsText() {
        SessionItemPage *page = openConversation(kMarkupSession);
        QVERIFY(page);
        QTRY_COMPARE(page->messages().size(), 1);
        QTRY_VERIFY(!shownTexts(page->chat()->history()).isEmpty());
        const QString name = page->session()->title;
        QVERIFY(name.contains(QStringLiteral("<h1>")));
        QCOMPARE(page->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(static_cast<ElidedLabel *>(page->titleLabel())->fullText(), name);
        checkNoMarkup("conversation");
        QVERIFY(ui.shoot(QStringLiteral("friend_markup_header")));

        // The request dialog names the other user.
        auto *addFriend = page->privateNote()->findChild<QWidget *>(QStringLiteral("addFriendButton"));
        QVERIFY(addFriend);
        QTest::mouseClick(addFriend, Qt::LeftButton, {}, addFriend->rect().center());
        AddFriendRequestDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<AddFriendRequestDialog>()));
        QTRY_VERIFY(dialog->isVisible());
        checkNoMarkup("friend request dialog");
        dialog->close();
        QTRY_VERIFY(!openDialog<AddFriendRequestDialog>());

        ui.router->go(QStringLiteral("/friend/friend-info/request"));
        FriendRequestPage *requests = nullptr;
        QTRY_VERIFY((requests = qobject_cast<FriendRequestPage *>(ui.router->currentPage())));
        QTRY_COMPARE(requests->bodyKind(), QStringLiteral("grid"));
        checkNoMarkup("friend requests");

        ui.router->go(QStringLiteral("/friend/friend-info/blacklist"));
        BlackListPage *blocked = nullptr;
        QTRY_VERIFY((blocked = qobject_cast<BlackListPage *>(ui.router->currentPage())));
        QTRY_COMPARE(blocked->bodyKind(), QStringLiteral("grid"));
        checkNoMarkup("black list");
        // The removal question quotes the name.
        auto *remove = blocked->cards().last()->findChild<AppButton *>(QStringLiteral("blackListRemove"));
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        ConfirmDialog *question = nullptr;
        QTRY_VERIFY((question = openDialog<ConfirmDialog>()));
        QTRY_VERIFY(question->isVisible());
        checkNoMarkup("removal question");
        question->close();
        QTRY_VERIFY(!openDialog<ConfirmDialog>());
    }

    // A group another member renames while this member reads another conversation, has closed it or is in another
    // area shows its new name in the list and in its header when opened again.
    void groupRenamedByAnotherMemberShowsItsNewName_data() {
        QTest::addColumn<QString>("away");
        QTest::newRow("another conversation open") << "conversation";
        QTest::newRow("closed") << "closed";
        QTest::newRow("in another area") << "area";
    }
    void groupRenamedByAnotherMemberShowsItsNewName() {
        QFETCH(QString, away);
        const bool closed = away == QLatin1String("closed");
        SecondMember other(ui.app.core->api.baseUrl());
        const std::optional<QString> me = ui.app.core->user.getUserId();
        QVERIFY(me);
        const QJsonObject made =
            await(other.api.post(QStringLiteral("/friendSession/createGroup"),
                                 QJsonObject{{"userIds", QJsonArray{*me, QStringLiteral("20001")}}}))
                .toObject();
        const QString group = made.value("id").toString();
        QVERIFY(!group.isEmpty());
        const QString before = made.value("title").toString();
        SessionItemPage *page = openConversation(group);
        QVERIFY(page);
        QTRY_COMPARE(static_cast<ElidedLabel *>(page->titleLabel())->fullText(), before);
        FriendPage *frame = openFriendArea();
        QVERIFY(frame);
        if (closed) {
            MessageItem *row = frame->item(group);
            QVERIFY(row);
            QTest::mouseMove(row, QPoint(120, 20));
            QTRY_VERIFY(row->closeButton()->isVisible());
            QTest::mouseClick(row->closeButton(), Qt::LeftButton, {}, row->closeButton()->rect().center());
            QTRY_VERIFY(!frame->item(group));
        }
        if (away == QLatin1String("area")) {
            ui.router->go(QStringLiteral("/games/hot-game"), QVariantMap{{"className", QStringLiteral("热门游戏")}});
            QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/games/hot-game"));
        } else {
            QVERIFY(openConversation(QStringLiteral("s-ake")));
        }

        const QString renamed = QStringLiteral("改过名的群 ") + group;
        await(other.api.post(QStringLiteral("/friendSession/reviseTitle"),
                             QJsonObject{{"sessionId", group}, {"title", renamed}}));
        if (closed) {
            // A closed conversation comes back with the next message in it.
            await(FriendRecordApi(other.api).sendMessage(QStringLiteral("[{\"insert\":\"改名了\\n\"}]"), group,
                                                         QStringLiteral("text")));
        }
        frame = openFriendArea();
        QVERIFY(frame);
        QTRY_VERIFY(frame->item(group) && frame->item(group)->session().title == renamed);
        page = openConversation(group);
        QVERIFY(page);
        QTRY_COMPARE(static_cast<ElidedLabel *>(page->titleLabel())->fullText(), renamed);
    }

    // At the smallest window the cards still show every line, and a blocked user's picture.
    // The conversation header shows a name whole while the row has room for it.
    void headerShowsANameItHasRoomFor_data() {
        QTest::addColumn<QString>("name");
        for (const char *name : {"abc", "Team S6 group", "Il1 WW ffi .", "a"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void headerShowsANameItHasRoomFor() {
        QFETCH(QString, name);
        const QString group = QStringLiteral("s-group");
        const QString before = QStringLiteral("周末开黑群");
        // Renamed while open: the change's push brings the new name to the header.
        QVERIFY(openConversation(QStringLiteral("s-private")));
        SessionItemPage *page = openConversation(group);
        QVERIFY(page);
        await(FriendSessionApi(ui.app.core->api, ui.app.core->friendSessions).reviseGroupTitle(group, name));
        auto *title = static_cast<ElidedLabel *>(page->titleLabel());
        QTRY_COMPARE(title->fullText(), name);
        QTRY_VERIFY(title->isVisible() && title->width() >= title->sizeHint().width());
        QCOMPARE(title->text(), name);
        await(FriendSessionApi(ui.app.core->api, ui.app.core->friendSessions).reviseGroupTitle(group, before));
    }

    // The request's message refuses what would take it past 100 characters, typed, pasted or from an input method,
    // and keeps the text and the caret as they were.
    void requestMessageRefusesPastItsLimit_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("kept");
        QTest::newRow("typed in the middle, full") << "type" << 100 << 40 << "x"
                                                   << "";
        QTest::newRow("typed at the end, full") << "type" << 100 << 100 << "x"
                                                << "";
        QTest::newRow("typed after the same character, full") << "type" << 100 << 40 << "9"
                                                              << "";
        QTest::newRow("typed, room for one") << "type" << 99 << 40 << "x"
                                             << "x";
        QTest::newRow("pasted in the middle, full") << "paste" << 100 << 40 << "xyz"
                                                    << "";
        QTest::newRow("pasted, room for two") << "paste" << 98 << 40 << "xyz"
                                              << "xy";
        QTest::newRow("pasted pair, room for one unit") << "paste" << 99 << 40 << QStringLiteral("😀") << "";
        QTest::newRow("input method, full") << "input method" << 100 << 40 << QStringLiteral("汉字") << "";
        QTest::newRow("input method, room for one")
            << "input method" << 99 << 10 << QStringLiteral("汉字") << QStringLiteral("汉");
    }
    void requestMessageRefusesPastItsLimit() {
        QFETCH(QString, how);
        QFETCH(int, length);
        QFETCH(int, caret);
        QFETCH(QString, added);
        QFETCH(QString, kept);
        SessionItemPage *page = openConversation(kMarkupSession);
        QVERIFY(page);
        auto *addFriend = page->privateNote()->findChild<QWidget *>(QStringLiteral("addFriendButton"));
        QVERIFY(addFriend);
        QTest::mouseClick(addFriend, Qt::LeftButton, {}, addFriend->rect().center());
        AddFriendRequestDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<AddFriendRequestDialog>()) && dialog->isVisible());
        QPlainTextEdit *field = dialog->messageField();
        const QString text = QStringLiteral("0123456789").repeated(10).left(length);
        field->setPlainText(text);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(caret);
        field->setTextCursor(cursor);

        if (how == QStringLiteral("type")) {
            QTest::keyClicks(field, added);
        } else if (how == QStringLiteral("paste")) {
            QApplication::clipboard()->setText(added);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(added);
            QApplication::sendEvent(field, &commit);
        }
        const QString expected = text.left(caret) + kept + text.mid(caret);
        QCOMPARE(field->toPlainText(), expected);
        QCOMPARE(field->textCursor().position(), caret + kept.size());
        QCOMPARE(dialog->counter()->text(), QStringLiteral("%1/100").arg(expected.size()));
        dialog->close();
        QTRY_VERIFY(!openDialog<AddFriendRequestDialog>());
    }

    void blackListCardsShowPictureAndEveryLine() {
        ui.window->resize(900, 600);
        ui.router->go(QStringLiteral("/friend/friend-info/blacklist"));
        BlackListPage *blocked = nullptr;
        QTRY_VERIFY((blocked = qobject_cast<BlackListPage *>(ui.router->currentPage())));
        QTRY_COMPARE(blocked->bodyKind(), QStringLiteral("grid"));
        QTRY_COMPARE(blocked->cards().size(), 2);
        for (QWidget *card : blocked->cards()) {
            const QList<QLabel *> lines = card->findChildren<QLabel *>(QStringLiteral("blackListLine"));
            QVERIFY(!lines.isEmpty());
            QLabel *time = lines.last();
            QVERIFY(time->text().startsWith(QStringLiteral("拉黑于 ")));
            auto *remove = card->findChild<AppButton *>(QStringLiteral("blackListRemove"));
            const QRect shown(time->mapTo(card, QPoint(0, 0)), time->size());
            const QString where = QStringLiteral("card %1x%2, time line at %3+%4, button at %5")
                                      .arg(card->width())
                                      .arg(card->height())
                                      .arg(shown.top())
                                      .arg(shown.height())
                                      .arg(remove->geometry().top());
            QVERIFY2(shown.height() >= time->fontMetrics().height(), qPrintable(QStringLiteral("cut: ") + where));
            QVERIFY2(shown.bottom() < remove->geometry().top(),
                     qPrintable(QStringLiteral("under the button: ") + where));
        }
        // The demo user's picture is a grey tile (the person icon is drawn on the card's own colour).
        QWidget *picture = blocked->cards().last()->findChild<QWidget *>(QStringLiteral("picture"));
        QVERIFY(picture);
        const auto pixel = [picture] { return picture->grab().toImage().pixelColor(6, picture->height() / 2); };
        QTRY_COMPARE(pixel().name(), QStringLiteral("#7f8c8d"));
    }
};

KIVO_TEST(TestFriendAreaWindow)
#include "test_friend_area_window.moc"
