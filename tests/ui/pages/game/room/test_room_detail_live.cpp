#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/pages/game/second_member.h"

#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "controls/app_button.h"
#include "pages/game/room/room_detail_page.h"
#include "pages/game/room/room_info_panel.h"
#include "routes/app_router.h"
#include "services/api_service.h"
#include "tooltips/custom_tooltip.h"

#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

// Two clients of the development server in one room: the owner's room page follows what the second
// member does, and what the owner does to that member, through the server's pushes.
class TestRoomDetailLive : public QObject {
    Q_OBJECT

    // The development server's visitor, who joins every room a client is in.
    inline static const QString kVisitorId = QStringLiteral("20009");

    DevServerWindow ui;

    static bool lists(const RoomDetailPage *page, const QString &userId) {
        const auto &users = page->users();
        return std::any_of(users.cbegin(), users.cend(), [&](const GameRoomUser &u) { return u.userId == userId; });
    }

    static QString addressOf(const RoomDetailPage *page, const QString &userId) {
        for (const GameRoomUser &u : page->users())
            if (u.userId == userId)
                return u.virtualIp;
        return {};
    }
    // The addresses the players area shows.
    static QStringList shownAddresses(const RoomDetailPage *page) {
        QStringList out;
        for (const QLabel *ip : page->findChildren<QLabel *>(QStringLiteral("playerIp")))
            if (ip->isVisible())
                out.append(ip->text());
        return out;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void secondMember() {
        RecordingToasts toasts;
        GameRoomsApi rooms(ui.app.core->api);
        const QString roomId = await(rooms.createRoom(QStringLiteral("4"), 4, QStringLiteral("node-1"), QString(),
                                                      QStringLiteral("双人地牢")))
                                   .value("gameRoomId")
                                   .toString();
        ui.router->go(QStringLiteral("/games/room-detail/") + roomId);
        QTRY_VERIFY(qobject_cast<RoomDetailPage *>(ui.router->currentPage()));
        auto *page = qobject_cast<RoomDetailPage *>(ui.router->currentPage());
        QTRY_VERIFY(page->roomInfo().has_value() && page->isCurrentUserKing());
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());

        SecondMember second(ui.app.core->api.baseUrl());
        ApiService &other = second.api;

        // In: listed, and the head count follows from the room record the join's "updateRoom" reloads. The
        // server's visitor joins a few seconds after the first member; wait for it so nothing joins later.
        await(GameRoomsApi(other).joinRoom(roomId, QStringLiteral("z-mate"), std::nullopt));
        QTRY_VERIFY(lists(page, SecondMember::kUserId));
        QCOMPARE(page->users().first().userId, QStringLiteral("10001"));
        QTRY_VERIFY_WITH_TIMEOUT(lists(page, kVisitorId), 60000);
        QTRY_COMPARE(page->roomInfo()->joinUserTotal, 3);
        QCOMPARE(page->users().size(), 3);
        QVERIFY(ui.shoot(QStringLiteral("room_detail_two_clients")));

        // Kicked by the owner: gone from the list once the server says so. The header's count is the room
        // record's, and the lobby's "exitRoom" change does not reload it: it stays until the next "updateRoom".
        await(GameRoomUsersApi(ui.app.core->api).removeUser(roomId, SecondMember::kUserId));
        QTRY_VERIFY(!lists(page, SecondMember::kUserId));
        QCOMPARE(page->users().size(), 2);
        QCOMPARE(page->roomInfo()->joinUserTotal, 3);

        // Back in and made owner: the page hands the owner's mark and actions over.
        await(GameRoomsApi(other).joinRoom(roomId, QStringLiteral("z-mate"), std::nullopt));
        QTRY_VERIFY(lists(page, SecondMember::kUserId));
        QTRY_COMPARE(page->roomInfo()->joinUserTotal, 3);
        await(rooms.kingTransfer(roomId, SecondMember::kUserId));
        QTRY_VERIFY(!page->isCurrentUserKing());
        QCOMPARE(page->users().first().userId, SecondMember::kUserId);
        QCOMPARE(page->users().first().isRoomKing, 1);

        await(GameRoomUsersApi(ui.app.core->api).exitRoom());
        await(GameRoomUsersApi(other).exitRoom());
        QVERIFY(toasts.toasts.isEmpty());
    }

    // The launch button's tip, two lines long, lies above the buttons over it, not on them.
    void launchTipLeavesTheButtonsAboveFree() {
        GameRoomsApi rooms(ui.app.core->api);
        const QString roomId = await(rooms.createRoom(QStringLiteral("4"), 4, QStringLiteral("node-1"), QString(),
                                                      QStringLiteral("提示房间")))
                                   .value("gameRoomId")
                                   .toString();
        ui.router->go(QStringLiteral("/games/room-detail/") + roomId);
        RoomDetailPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<RoomDetailPage *>(ui.router->currentPage())) && page->isCurrentUserKing());
        RoomInfoPanel *panel = page->infoPanel();
        AppButton *launch = panel->launchButton();
        QTRY_VERIFY(launch->isVisible() && panel->editButton()->isVisible() && panel->pathButton()->isVisible());
        ui.window->activateWindow();
        QTest::mouseMove(launch->window()->windowHandle(), launch->mapTo(launch->window(), launch->rect().center()));
        CustomTooltip *tip = panel->launchTip();
        QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
        const auto global = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        const QRect bubble = global(tip->bubble());
        for (const QWidget *button : {static_cast<QWidget *>(launch), static_cast<QWidget *>(panel->editButton()),
                                      static_cast<QWidget *>(panel->pathButton())})
            QVERIFY2(!bubble.intersects(global(button)), qPrintable(button->objectName()));
        await(GameRoomUsersApi(ui.app.core->api).exitRoom());
    }

    // The owner's page shows a member at the address the member's own network was given, not at the one the
    // server put down when the member joined.
    void aMembersAddressFollowsItsNetwork() {
        RecordingToasts toasts;
        GameRoomsApi rooms(ui.app.core->api);
        const QString roomId = await(rooms.createRoom(QStringLiteral("4"), 4, QStringLiteral("node-1"), QString(),
                                                      QStringLiteral("地址房间")))
                                   .value("gameRoomId")
                                   .toString();
        ui.router->go(QStringLiteral("/games/room-detail/") + roomId);
        RoomDetailPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<RoomDetailPage *>(ui.router->currentPage())) && page->isCurrentUserKing());
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());

        SecondMember second(ui.app.core->api.baseUrl());
        await(GameRoomsApi(second.api).joinRoom(roomId, QStringLiteral("z-mate"), std::nullopt));
        QTRY_VERIFY(lists(page, SecondMember::kUserId));
        const QString atJoin = addressOf(page, SecondMember::kUserId);
        const QString ready = QStringLiteral("127.1.53.47");
        QVERIFY(atJoin != ready);
        QTRY_VERIFY(shownAddresses(page).contains(atJoin));

        await(GameRoomsApi(second.api).onReady(roomId, ready));
        QTRY_COMPARE(addressOf(page, SecondMember::kUserId), ready);
        QTRY_VERIFY(shownAddresses(page).contains(ready));
        QVERIFY(!shownAddresses(page).contains(atJoin));
        QCOMPARE(page->users().first().userId, QStringLiteral("10001")); // the order stays

        await(GameRoomUsersApi(second.api).exitRoom());
        await(GameRoomUsersApi(ui.app.core->api).exitRoom());
        QVERIFY(toasts.toasts.isEmpty());
    }
};

KIVO_TEST(TestRoomDetailLive)
#include "test_room_detail_live.moc"
