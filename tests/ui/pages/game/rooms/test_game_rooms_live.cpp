#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/pages/game/second_member.h"

#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "routes/app_router.h"
#include "services/api_service.h"

#include <QJsonObject>
#include <QTest>
#include <algorithm>

using namespace kivo;
using namespace kivo::test;

// Two clients of the development server: rooms that the second one creates, changes and dissolves move live
// in the first one's room list.
class TestGameRoomsLive : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    static const GameRoom *listed(const GameRoomsPage *page, const QString &roomId) {
        const auto &rooms = page->rooms();
        const auto it =
            std::find_if(rooms.cbegin(), rooms.cend(), [&](const GameRoom &room) { return room.id == roomId; });
        return it == rooms.cend() ? nullptr : &*it;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void roomOfAnotherClient() {
        ui.router->go(QStringLiteral("/games/rooms/5"), QVariantMap{{"gameTitle", QStringLiteral("极速赛道")},
                                                                    {"gameClassId", "hot-game"},
                                                                    {"gameClassName", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(qobject_cast<GameRoomsPage *>(ui.router->currentPage()));
        auto *page = qobject_cast<GameRoomsPage *>(ui.router->currentPage());
        QTRY_COMPARE(page->state(), GameRoomsPage::State::empty);
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());

        // The second client, signed in as the second demo member.
        RecordingToasts toasts;
        SecondMember second(ui.app.core->api.baseUrl());
        ApiService &other = second.api;
        GameRoomsApi rooms(other);

        const QString roomId = await(rooms.createRoom("5", 8, "node-1", QString(), QStringLiteral("八人赛车")))
                                   .value("gameRoomId")
                                   .toString();
        QTRY_VERIFY(listed(page, roomId));
        QCOMPARE(page->state(), GameRoomsPage::State::listing);
        QCOMPARE(listed(page, roomId)->title, QStringLiteral("八人赛车"));
        QCOMPARE(listed(page, roomId)->joinCount, 1);
        QCOMPARE(page->roomCount(), 1);
        QCOMPARE(page->playerCount(), 1);

        await(rooms.updateRoom(roomId, 8, QString(), QStringLiteral("八人赛车 · 新手局")));
        QTRY_COMPARE(listed(page, roomId)->title, QStringLiteral("八人赛车 · 新手局"));
        QCOMPARE(page->rooms().size(), 1);
        QVERIFY(ui.shoot(QStringLiteral("games_rooms_live")));

        await(GameRoomUsersApi(other).exitRoom());
        QTRY_VERIFY(!listed(page, roomId));
        QCOMPARE(page->roomCount(), 0);
        QVERIFY(toasts.toasts.isEmpty());
    }
};

KIVO_TEST(TestGameRoomsLive)
#include "test_game_rooms_live.moc"
