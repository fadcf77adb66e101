#include "dev_server_process.h"
#include "painted_text.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_fail_next.h"
#include "ui/dev_server_window.h"
#include "ui/pages/chat/chat_paging.h"

#include "api/friend/friend_record_api.h"
#include "api/game/game_room_chat_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "controls/app_button.h"
#include "dialogs/overlay_dialog.h"
#include "pages/channel/text_channel_page.h"
#include "pages/chat/widgets/chat_history_list.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/chat/widgets/message_type/channel_invite_widget.h"
#include "pages/friend/session_item_page.h"
#include "pages/game/room/room_detail_page.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"
#include "tooltips/plain_tool_tip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

namespace {

// A message text (painted document) lying wholly inside the history's viewport, the newest one shown.
QWidget *shownText(ChatHistoryList *history) {
    QWidget *found = nullptr;
    int lowest = -1;
    const QRect view = history->viewport()->rect();
    for (QWidget *text : history->viewport()->findChildren<QWidget *>(QStringLiteral("chatRichText"))) {
        const QRect box(text->mapTo(history->viewport(), QPoint(0, 0)), text->size());
        if (text->isVisible() && box.height() > 0 && view.contains(box) && box.top() > lowest) {
            found = text;
            lowest = box.top();
        }
    }
    return found;
}

QTextEdit *openView(QWidget *text) {
    QTextEdit *view = text->findChild<QTextEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return view && view->isVisible() ? view : nullptr;
}

QStringList entryTexts(const CustomContextMenu *menu) {
    QStringList out;
    for (QWidget *entry : menu->entries())
        if (auto *e = qobject_cast<ContextMenuEntry *>(entry))
            out.append(e->text());
    return out;
}

ContextMenuEntry *entry(const CustomContextMenu *menu, const QString &text) {
    for (QWidget *w : menu->entries())
        if (auto *e = qobject_cast<ContextMenuEntry *>(w); e && e->text() == text)
            return e;
    return nullptr;
}

} // namespace

// The conversation view where the client embeds it, in the signed-in window against the development server:
// a friend conversation, a server's text channel and a game room's chat.
class TestChatWindow : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    QString roomId;

    CustomContextMenu *openMenu() const {
        const QList<OverlayDialog *> open = OverlayDialog::openDialogs(ui.window->overlayHost());
        auto *menu = open.isEmpty() ? nullptr : qobject_cast<CustomContextMenu *>(open.last());
        return menu && !menu->isClosing() ? menu : nullptr;
    }

    // A dialog still on screen, a closing one included: its barrier takes the clicks until it has faded.
    bool anyDialogShown() const {
        const QList<OverlayDialog *> dialogs =
            ui.window->overlayHost()->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly);
        return std::any_of(dialogs.cbegin(), dialogs.cend(), [](const OverlayDialog *d) { return d->isVisible(); });
    }

    void ensureRoom() {
        if (!roomId.isEmpty())
            return;
        GameRoomsApi rooms(ui.app.core->api);
        roomId = await(rooms.createRoom(QStringLiteral("4"), 4, QStringLiteral("node-1"), QString(),
                                        QStringLiteral("聊天房间")))
                     .value("gameRoomId")
                     .toString();
        await(GameRoomChatApi(ui.app.core->api)
                  .sendMessage(QStringLiteral("[{\"insert\":\"房间里的一句话\\n\"}]"), roomId));
    }

    ChatWidget *openChat(const QString &owner) {
        if (owner == QLatin1String("friend")) {
            ui.router->go(QStringLiteral("/friend/session-item/s-ake"));
            SessionItemPage *page = nullptr;
            const auto ready = [&] {
                page = qobject_cast<SessionItemPage *>(ui.router->currentPage());
                return page && page->chat() && page->chat()->isVisible() && !page->messages().isEmpty();
            };
            return QTest::qWaitFor(ready, kWaitBoundMs) ? page->chat() : nullptr;
        }
        if (owner == QLatin1String("channel")) {
            ui.router->go(QStringLiteral("/channel/20001/30002"));
            TextChannelPage *page = nullptr;
            const auto ready = [&] {
                page = qobject_cast<TextChannelPage *>(ui.router->currentPage());
                return page && page->chat() && page->chat()->isVisible() && !page->messages().isEmpty();
            };
            return QTest::qWaitFor(ready, kWaitBoundMs) ? page->chat() : nullptr;
        }
        ensureRoom();
        ui.router->go(QStringLiteral("/games/room-detail/") + roomId);
        RoomDetailPage *page = nullptr;
        const auto ready = [&] {
            page = qobject_cast<RoomDetailPage *>(ui.router->currentPage());
            return page && page->chat() && page->chat()->isVisible() && !page->messages().isEmpty();
        };
        return QTest::qWaitFor(ready, kWaitBoundMs) ? page->chat() : nullptr;
    }

    // Moves the pointer onto a shown message text and waits for its text view; the point in the window.
    QPoint pointAtText(ChatWidget *chat, QWidget **text) {
        QWindow *window = ui.window->windowHandle();
        QPoint at;
        const auto over = [&] {
            // Only once the history has settled: a row it still measures can move the text from under the pointer
            // before the click.
            if (!chat->history()->isLaidOut() || chat->history()->hasIdleWork())
                return false;
            *text = shownText(chat->history());
            if (!*text)
                return false;
            // A step aside each try: Qt drops a move to where the pointer already is, and with it the enter.
            at = (*text)->mapTo(ui.window.get(), QPoint(4 + (at.x() + 1) % 2, (*text)->height() / 2));
            QTest::mouseMove(window, at);
            QWidget *under = ui.window->childAt(at);
            return under && (under == *text || (*text)->isAncestorOf(under)) && openView(*text);
        };
        return QTest::qWaitFor(over, kWaitBoundMs) ? at : QPoint(-1, -1);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        // The hour at which the friend's conversation has a midnight between its first two pages.
        ui.now = DevServerWindow::todayAt(QTime(1, 10));
        QVERIFY(ui.start());
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
    }
    void cleanupTestCase() {
        if (!roomId.isEmpty())
            await(GameRoomUsersApi(ui.app.core->api).exitRoom());
        ui.stop();
    }
    void cleanup() {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
            dialog->close();
        QTRY_VERIFY(!anyDialogShown());
    }

    // A right click on a message's text opens the message's menu at the pointer; its entries select the
    // text and copy it.
    void rightClickOnMessageTextOpensItsMenu_data() {
        QTest::addColumn<QString>("owner");
        QTest::newRow("friend conversation") << "friend";
        QTest::newRow("text channel") << "channel";
        QTest::newRow("room chat") << "room";
    }
    void rightClickOnMessageTextOpensItsMenu() {
        QFETCH(QString, owner);
        ChatWidget *chat = openChat(owner);
        QVERIFY(chat);
        QWidget *text = nullptr;
        const QPoint at = pointAtText(chat, &text);
        QVERIFY(text);
        const QString shown = openView(text)->toPlainText().trimmed();
        QVERIFY(!shown.isEmpty());

        QWindow *window = ui.window->windowHandle();
        QTest::mouseClick(window, Qt::RightButton, {}, at);
        CustomContextMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()));
        QCOMPARE(menu->mapTo(ui.window.get(), menu->position()), at);
        QCOMPARE(entryTexts(menu), QStringList{QStringLiteral("全选")}); // nothing selected: nothing to copy
        ContextMenuEntry *selectAll = entry(menu, QStringLiteral("全选"));
        QTRY_VERIFY(selectAll->isVisible());
        QTest::mouseClick(selectAll, Qt::LeftButton, {}, selectAll->rect().center());
        QTRY_VERIFY(!anyDialogShown());
        QTRY_VERIFY(openView(text) && openView(text)->textCursor().selection().toPlainText().trimmed() == shown);

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(window, Qt::RightButton, {}, at);
        QTRY_VERIFY((menu = openMenu()));
        QCOMPARE(entryTexts(menu), (QStringList{QStringLiteral("复制"), QStringLiteral("全选")}));
        ContextMenuEntry *copy = entry(menu, QStringLiteral("复制"));
        QTRY_VERIFY(copy->isVisible());
        QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed(), shown);
    }

    // Wheeling up alone pages a conversation of three pages back to its oldest message: every turn at the top
    // asks for the next older page, and each page that arrives leaves the message being read where it was.
    void wheelPagesToTheOldestMessage_data() {
        QTest::addColumn<QString>("owner");
        QTest::newRow("friend conversation") << "friend";
        QTest::newRow("room chat of 122 lines") << "room";
    }
    void wheelPagesToTheOldestMessage() {
        QFETCH(QString, owner);
        if (owner == QLatin1String("room")) {
            ensureRoom();
            GameRoomChatApi chat(ui.app.core->api);
            for (int i = 2; i <= 122; ++i)
                await(chat.sendMessage(QStringLiteral("[{\"insert\":\"第 %1 句\\n\"}]").arg(i), roomId));
        }
        ChatWidget *chat = openChat(owner);
        QVERIFY(chat);
        QTRY_VERIFY(chat->history()->isLaidOut() && !chat->history()->hasIdleWork());
        if (owner == QLatin1String("room")) {
            // The lines sent above come back as pushes too: the chat holds the last before the reading starts.
            const auto newest = [chat] {
                const QList<ChatMessage> &shown = chat->state().messages;
                QString text;
                if (!shown.isEmpty())
                    for (const ChatMessageContent &part : shown.first().messages)
                        text += part.content;
                return shown.isEmpty() ? QString() : shown.first().content + text;
            };
            QTRY_VERIFY(newest().contains(QStringLiteral("第 122 句")));
            QTRY_VERIFY(chat->history()->isLaidOut() && !chat->history()->hasIdleWork());
        }
        QTRY_COMPARE(chat->history()->verticalScrollBar()->value(), chat->history()->verticalScrollBar()->maximum());
        QVERIFY(chat->state().hasMore);
        ui.window->activateWindow();
        const QString fault = wheelChatToOldest(chat);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(chat->state().messages.size() > 100);
        if (owner == QLatin1String("friend"))
            QVERIFY(chat->showsHeader());
    }

    // An older page that fails leaves the reader at the top, where a wheel turn moves nothing: the next turns there
    // ask for it again, and the wheel alone still reads the conversation back to its first message.
    void wheelAtTheTopAsksAgainAfterAFailedPage() {
        // Opened afresh: a case before may have read this conversation to its start.
        ui.router->go(QStringLiteral("/friend/friend-info/online"));
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/friend/friend-info/online"));
        ChatWidget *chat = openChat(QStringLiteral("friend"));
        QVERIFY(chat);
        QTRY_VERIFY(chat->history()->isLaidOut() && !chat->history()->hasIdleWork());
        QTRY_COMPARE(chat->history()->verticalScrollBar()->value(), chat->history()->verticalScrollBar()->maximum());
        QVERIFY(chat->state().hasMore);
        // More failures than the turns that still move the view once the first ask went out.
        const QString origin = ui.app.core->api.baseUrl().chopped(4);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(await(failNext(origin, QStringLiteral("/friendRecord/getFriendRecord"))), 200);
        ui.window->activateWindow();
        const QString fault = wheelChatToOldest(chat, 600);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(chat->showsHeader());
        // Left for the cases after, which open this conversation afresh at its newest message.
        ui.router->go(QStringLiteral("/friend/friend-info/online"));
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/friend/friend-info/online"));
    }

    // Bidirectional controls in a message show as their codes, in each kind of message text: a document, HTML
    // and plain text. Nothing reverses the text around them.
    void bidiControlsShowAsTheirCodes() {
        const QString override = QString(QChar(0x202E));
        const QJsonArray document{QJsonObject{{"insert", QStringLiteral("文档 ") + override + "gnp.exe\n"}}};
        FriendRecordApi records(ui.app.core->api);
        const QString session = QStringLiteral("s-mumu");
        const QString text = QStringLiteral("text");
        await(records.sendMessage(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact)), session,
                                  text));
        await(
            records.sendMessage(QStringLiteral("<p>网页 &#x202E;fdp.exe ") + override + "cod.exe</p>", session, text));
        await(records.sendMessage(QStringLiteral("文字 ") + override + "txt.exe " + QChar(0x2067) + "x" + QChar(0x2069),
                                  session, text));
        ui.router->go(QStringLiteral("/friend/session-item/") + session);
        SessionItemPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<SessionItemPage *>(ui.router->currentPage())) && page->chat() &&
                    page->chat()->isVisible() && !page->messages().isEmpty());
        QWidget *viewport = page->chat()->history()->viewport();
        const auto painted = [viewport] { return PaintedText::of(viewport).join(QLatin1Char('\n')); };
        QTRY_VERIFY(painted().contains(QStringLiteral("txt.exe")));
        const QString shown = painted();
        for (const QString &piece :
             {QStringLiteral("<U+202E>gnp.exe"), QStringLiteral("<U+202E>fdp.exe <U+202E>cod.exe"),
              QStringLiteral("<U+202E>txt.exe <U+2067>x<U+2069>")})
            QVERIFY2(shown.contains(piece), qPrintable(piece + QStringLiteral(" in ") + shown));
        for (const QChar control : {QChar(0x202E), QChar(0x2067), QChar(0x2069)})
            QVERIFY(!shown.contains(control));
        // The same codes where the text can be selected and copied.
        for (QWidget *html : viewport->findChildren<QWidget *>(QStringLiteral("chatHtml")))
            if (auto *view = qobject_cast<QTextEdit *>(html); view && view->toPlainText().contains("fdp.exe"))
                QCOMPARE(view->toPlainText(), QStringLiteral("网页 <U+202E>fdp.exe <U+202E>cod.exe"));
    }

    // A server invitation with a long name keeps its join button whole: the name is cut instead.
    void serverInvitationKeepsItsButton_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("joined");
        QTest::newRow("long Chinese name")
            << QStringLiteral("柯沃开黑官方生存服务器第三分区（老玩家回归专区）") << false;
        QTest::newRow("long name without a break")
            << QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") << false;
        QTest::newRow("long name, joined")
            << QStringLiteral("柯沃开黑官方生存服务器第三分区（老玩家回归专区）") << true;
        QTest::newRow("short name") << QStringLiteral("柯沃") << false;
    }
    void serverInvitationKeepsItsButton() {
        QFETCH(QString, name);
        QFETCH(bool, joined);
        const QString session = QStringLiteral("s-laozhou");
        const QJsonObject invite{{"channelName", name},
                                 {"channelUserNum", 12345},
                                 {"isJoin", joined},
                                 {"inviteCode", QStringLiteral("CODE-") + QTest::currentDataTag()}};
        await(FriendRecordApi(ui.app.core->api)
                  .sendMessage(QString::fromUtf8(QJsonDocument(invite).toJson(QJsonDocument::Compact)), session,
                               QStringLiteral("channel_invite")));
        ui.router->go(QStringLiteral("/friend/session-item/") + session);
        ChannelInviteWidget *card = nullptr;
        const auto found = [&] {
            for (auto *c : ui.window->findChildren<ChannelInviteWidget *>())
                if (c->isVisible() && c->joinButton() && c->joinButton()->isVisible() &&
                    c->findChild<QLabel *>("channelInviteName")->toolTip() == plainToolTip(name) &&
                    c->joinButton()->options().disabled == joined)
                    card = c;
            return card != nullptr;
        };
        QTRY_VERIFY(found());
        AppButton *join = card->joinButton();
        const QString label = joined ? QStringLiteral("已加入") : QStringLiteral("加入");
        QTRY_COMPARE(PaintedText::of(join), QStringList{label});
        // Everything inside the card, the name left of the button, once the card's layout has run.
        auto *nameLabel = card->findChild<QLabel *>("channelInviteName");
        const auto laidOut = [&] {
            const QRect nameBox(nameLabel->mapTo(card, QPoint(0, 0)), nameLabel->size());
            const QRect buttonBox(join->mapTo(card, QPoint(0, 0)), join->size());
            return card->width() == ChannelInviteWidget::kWidth && join->width() >= join->sizeHint().width() &&
                   card->rect().contains(buttonBox) && nameBox.right() < buttonBox.left();
        };
        QTRY_VERIFY(laidOut());
        const QString shownName = PaintedText::of(nameLabel).join(QString());
        if (name.size() > 4)
            QVERIFY2(shownName.endsWith(QChar(0x2026)), qPrintable(shownName));
        else
            QCOMPARE(shownName, name);
        QCOMPARE(PaintedText::of(card->findChild<QLabel *>("channelInviteMembers")).join(QString()),
                 QStringLiteral("成员数：12345"));
    }
};

KIVO_TEST(TestChatWindow)
#include "test_chat_window.moc"
