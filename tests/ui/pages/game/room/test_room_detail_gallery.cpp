#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/game/game_nodes_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "pages/game/room/latency_indicator.h"
#include "pages/game/room/player_avatar.h"
#include "pages/game/room/player_card_view.h"
#include "pages/game/room/player_list_view.h"
#include "pages/game/room/room_detail_page.h"
#include "popups/popup_overlay.h"
#include "routes/app_router.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The room page against the development server, in the dark and light themes, saved under
// tests/gallery/ of the build tree for a look.
class TestRoomDetailGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    RoomDetailPage *openRoom(const QString &roomId, int members) {
        ui.router->go(QStringLiteral("/games/room-detail/") + roomId);
        RoomDetailPage *page = nullptr;
        [&] { QTRY_VERIFY((page = qobject_cast<RoomDetailPage *>(ui.router->currentPage()))); }();
        if (!page)
            return nullptr;
        // The visitor joins a few seconds after us.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(page->users().size() == members, 15000);
            QTRY_VERIFY(page->roomInfo().has_value());
        }();
        return page;
    }

    void shoot(const QString &name) { QVERIFY(ui.shoot(name)); }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void memberOfAnotherRoom() {
        GameRoomsApi rooms(ui.app.core->api);
        // The first demo room: another member's, without a password.
        await(rooms.joinRoom(QStringLiteral("room-1"), QStringLiteral("z-demo"), std::nullopt));
        RoomDetailPage *page = openRoom(QStringLiteral("room-1"), 3);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->messages().size() == 51, 15000); // a page of history and the visitor's line
        QVERIFY(page->hasMore());
        shoot(QStringLiteral("room_detail_cards"));

        await(page->saveViewMode(false));
        shoot(QStringLiteral("room_detail_list"));

        const QString visitor = page->users().last().userId;
        const PlayerParts *parts = page->listView()->partsOf(visitor);
        QVERIFY(parts);
        parts->latency->popup()->controller()->showOverlay();
        QTRY_VERIFY(parts->latency->popup()->card());
        shoot(QStringLiteral("room_detail_latency"));
        parts->latency->popup()->controller()->hideOverlay();
        await(page->saveViewMode(true));

        PopupOverlay *profile = page->cardView()->partsOf(visitor)->avatar->popup();
        profile->controller()->showOverlay();
        QTRY_VERIFY(profile->card());
        shoot(QStringLiteral("room_detail_profile_card"));
        profile->controller()->hideOverlay();
    }

    void failedLineInTheChat() {
        auto *page = qobject_cast<RoomDetailPage *>(ui.router->currentPage());
        QVERIFY(page);
        page->sendMessage(QJsonArray{QJsonObject{{"insert", QStringLiteral("今晚八点开一局？\n")}}});
        page->sendMessage(QJsonArray{QJsonObject{{"insert", QJsonObject{{"image", "/no/such/shot.png"}}}},
                                     QJsonObject{{"insert", QStringLiteral("\n")}}});
        QTRY_VERIFY(!page->messages().first().loading && !page->messages().first().errorMsg.isEmpty());
        QTRY_VERIFY(!page->messages()[1].loading);
        page->toggleChat();
        QTRY_COMPARE(page->playersArea()->height(),
                     qRound(page->gameArea()->height() * RoomDetailPage::kPlayersExpanded));
        shoot(QStringLiteral("room_detail_chat_failed"));
        page->toggleChat();
    }

    void ownerOfANewRoom() {
        GameRoomsApi rooms(ui.app.core->api);
        await(GameRoomUsersApi(ui.app.core->api).exitRoom());
        const QJsonObject created = await(rooms.createRoom(QStringLiteral("1"), 6, QStringLiteral("node-2"), QString(),
                                                           QStringLiteral("柯沃周末联机")));
        const QString roomId = created.value("gameRoomId").toString();
        RoomDetailPage *page = openRoom(roomId, 2);
        QVERIFY(page);
        QVERIFY(page->isCurrentUserKing());
        QTRY_VERIFY_WITH_TIMEOUT(!page->messages().isEmpty(), 15000);
        shoot(QStringLiteral("room_detail_owner"));
        await(GameRoomUsersApi(ui.app.core->api).exitRoom());
    }
};

KIVO_TEST(TestRoomDetailGallery)
#include "test_room_detail_gallery.moc"
