#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/key_walk.h"

#include "api/game/game_rooms_api.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "dialogs/overlay_dialog.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/components/invite_dialog.h"
#include "pages/friend/widgets/friend_list.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/game/room/invite_friend_dialog.h"
#include "pages/game/room/player_card_view.h"
#include "pages/game/room/room_detail_page.h"
#include "popups/context_menu_entry.h"
#include "style/focus_ring.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The friend picker of both invitation dialogs, opened as the member opens them in the signed-in window and used
// with the keys alone: the list is one stop of the tab chain, the arrows move between the friends and Enter on one
// invites them, as its "邀请" does.
class TestFriendListInWindow : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    KeyWalk keys() const { return KeyWalk(ui.window.get()); }

    // The server invitation, from the server's menu; its friend list.
    FriendList *openServerInvitation() {
        ui.router->go(QStringLiteral("/channel/20001/30002"));
        ChannelPage *server = nullptr;
        if (!QTest::qWaitFor([&] { return (server = ui.window->findChild<ChannelPage *>()) && !server->isLoading(); },
                             kWaitBoundMs))
            return nullptr;
        server->header()->showChannelMenu();
        ContextMenuEntry *entry = nullptr;
        const auto findEntry = [&] {
            for (auto *candidate : ui.window->findChildren<ContextMenuEntry *>())
                if (candidate->isVisible() && candidate->text() == QStringLiteral("邀请其他人"))
                    entry = candidate;
            return entry != nullptr;
        };
        if (!QTest::qWaitFor(findEntry, kWaitBoundMs))
            return nullptr;
        QTest::mouseClick(entry, Qt::LeftButton);
        InviteDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = ui.window->findChild<InviteDialog *>()) != nullptr; },
                             kWaitBoundMs))
            return nullptr;
        return dialog->friendList();
    }
    // The room invitation, from the room page's invite card; its friend list.
    FriendList *openRoomInvitation() {
        await(
            GameRoomsApi(ui.app.core->api).joinRoom(QStringLiteral("room-1"), QStringLiteral("z-demo"), std::nullopt));
        ui.router->go(QStringLiteral("/games/room-detail/room-1"));
        RoomDetailPage *page = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    return (page = qobject_cast<RoomDetailPage *>(ui.router->currentPage())) && page->roomInfo() &&
                           !page->users().isEmpty() && page->cardView()->inviteItem()->isVisible();
                },
                kWaitBoundMs))
            return nullptr;
        QTest::mouseClick(page->cardView()->inviteItem(), Qt::LeftButton);
        InviteFriendDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = ui.window->findChild<InviteFriendDialog *>()) != nullptr; },
                             kWaitBoundMs))
            return nullptr;
        return dialog->friendList();
    }
    // Whether the owner dialog counts the friend as invited.
    bool invited(FriendList *list, const QString &sessionId) const {
        for (QWidget *w = list; w; w = w->parentWidget()) {
            if (auto *server = qobject_cast<InviteDialog *>(w))
                return server->invited().contains(sessionId);
            if (auto *room = qobject_cast<InviteFriendDialog *>(w))
                return room->invitedFriends().contains(sessionId);
        }
        return false;
    }

private slots:
    void initTestCase() { QVERIFY(ui.start()); }
    void cleanupTestCase() { ui.stop(); }
    void cleanup() { ui.closeDialogs(); }

    void keysWalkTheFriends_data() {
        QTest::addColumn<bool>("room");
        QTest::newRow("server invitation") << false;
        QTest::newRow("room invitation") << true;
    }
    void keysWalkTheFriends() {
        QFETCH(bool, room);
        QPointer<FriendList> list = room ? openRoomInvitation() : openServerInvitation();
        QVERIFY(list);
        QTRY_VERIFY(!list->isFirstLoad() && list->friends().size() >= 3);
        const QList<FriendInfo> friends = list->friends();
        QTRY_VERIFY(list->row(friends.at(0).sessionId)->isVisible());
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));

        // From the search field, one stop in the list, the first friend's row; the next Tab leaves the list.
        const QString problem = keys().tabTo(list->searchField());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        keys().press(Qt::Key_Tab);
        FriendRow *first = list->row(friends.at(0).sessionId);
        QVERIFY2(KeyWalk::focus() == first, qPrintable(KeyWalk::describe(KeyWalk::focus())));
        QVERIFY(FocusRing::ringOn(first));
        keys().press(Qt::Key_Tab);
        QVERIFY2(!list->isAncestorOf(KeyWalk::focus()), qPrintable(KeyWalk::describe(KeyWalk::focus())));
        keys().press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(KeyWalk::focus(), first);

        // The arrows move between the friends, the focus marked and in view.
        keys().press(Qt::Key_Down);
        keys().press(Qt::Key_Down);
        keys().press(Qt::Key_Up);
        FriendRow *second = list->row(friends.at(1).sessionId);
        QVERIFY2(KeyWalk::focus() == second, qPrintable(KeyWalk::describe(KeyWalk::focus())));
        QVERIFY(FocusRing::ringOn(second));
        const QString shown = keys().focusShownProblem();
        QVERIFY2(shown.isEmpty(), qPrintable(shown));

        // Enter invites that friend, as a click on its "邀请" would.
        QVERIFY(!invited(list, friends.at(1).sessionId));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(invited(list, friends.at(1).sessionId));
        QTRY_COMPARE(list->inviteButton(friends.at(1).sessionId)->options().text, QStringLiteral("已邀请"));
        QVERIFY(!invited(list, friends.at(0).sessionId));

        // The list's one stop is now that friend: back to the field and in again lands there.
        keys().press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(KeyWalk::focus(), static_cast<QWidget *>(list->searchField()));
        keys().press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), second);
    }
};

KIVO_TEST(TestFriendListInWindow)
#include "test_friend_list_in_window.moc"
