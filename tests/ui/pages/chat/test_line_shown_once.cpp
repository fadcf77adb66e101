#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/pages/game/second_member.h"

#include "api/game/game_room_chat_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/session_item_page.h"
#include "pages/game/room/room_detail_page.h"
#include "routes/app_router.h"
#include "services/api_service.h"
#include "services/websocket_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kGreeting = QStringLiteral("来啦！等我一下，马上开游戏");

// The ids of the lines the chat view holds, newest first.
QStringList shownIds(const ChatWidget *chat) {
    QStringList ids;
    for (const ChatMessage &line : chat->state().messages)
        ids.append(line.id);
    return ids;
}

int shownWith(const ChatWidget *chat, const QString &text) {
    int count = 0;
    for (const ChatMessage &line : chat->state().messages)
        count += line.content.contains(text) ? 1 : 0;
    return count;
}

} // namespace

// A line reaches a chat by its page and by its push, and a room's demo visitor greets the room; each is shown
// once, however the two ways cross and however many clients are in the room.
class TestLineShownOnce : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    QString origin() const { return ui.app.core->api.baseUrl().chopped(4); }

    void devPost(const QString &path, const QJsonObject &body) {
        ApiService devTools(origin());
        await(devTools.post(path, body));
    }

    // Every push the server sent before this one has reached the client once this one has.
    void barrier() {
        const auto arrived = std::make_shared<bool>(false);
        const auto handle = ui.app.core->webSocket.addListener(QStringLiteral("dev_barrier"),
                                                               [arrived](const QJsonObject &) { *arrived = true; });
        devPost(QStringLiteral("/dev/push"), QJsonObject{{"type", "dev_barrier"}, {"body", QJsonObject()}});
        QTRY_VERIFY(*arrived);
        ui.app.core->webSocket.removeListener(QStringLiteral("dev_barrier"), handle);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());
    }
    void cleanupTestCase() { ui.stop(); }

    // The page was read after the server had stored the newest line, and that line's push comes after it: the
    // push updates the line shown instead of showing it again.
    void aPushOfALineThePageHoldsAddsNothing_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("pagePath");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("pushType");
        QTest::newRow("room chat") << "/games/room-detail/room-1"
                                   << "/gameRoomChat/getGameRoomChat"
                                   << "gameRoomId"
                                   << "room-1"
                                   << "game_room_chat";
        QTest::newRow("conversation") << "/friend/session-item/s-ake"
                                      << "/friendRecord/getFriendRecord"
                                      << "sessionId"
                                      << "s-ake"
                                      << "chat_new_msg";
    }
    void aPushOfALineThePageHoldsAddsNothing() {
        QFETCH(QString, route);
        QFETCH(QString, pagePath);
        QFETCH(QString, key);
        QFETCH(QString, owner);
        QFETCH(QString, pushType);
        const bool room = pushType == QLatin1String("game_room_chat");
        if (room)
            await(GameRoomsApi(ui.app.core->api).joinRoom(owner, QStringLiteral("z-demo"), std::nullopt));
        ui.router->go(route);
        ChatWidget *chat = nullptr;
        QString newest;
        const auto ready = [&] {
            QWidget *page = ui.router->currentPage();
            if (auto *roomPage = qobject_cast<RoomDetailPage *>(page))
                chat = roomPage->chat();
            else if (auto *conversation = qobject_cast<SessionItemPage *>(page))
                chat = conversation->chat();
            if (!chat || !chat->isVisible() || chat->state().messages.isEmpty())
                return false;
            newest = chat->state().messages.first().id;
            return true;
        };
        QVERIFY(QTest::qWaitFor(ready, kWaitBoundMs));

        // The newest line as the server sends it, pushed again; then a new line, after which the first has arrived.
        const QueryParams query{{key, owner}, {QStringLiteral("currentPage"), 1}, {QStringLiteral("pageSize"), 50}};
        const QJsonArray list = await(ui.app.core->api.get(pagePath, query)).toObject().value("list").toArray();
        QJsonObject line;
        for (const QJsonValue &record : list)
            if (record.toObject().value("id").toVariant().toString() == newest)
                line = record.toObject();
        QVERIFY2(!line.isEmpty(), qPrintable(newest));
        devPost(QStringLiteral("/dev/push"), QJsonObject{{"type", pushType}, {"body", line}});
        QJsonObject next = line;
        const QString nextId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        next.insert("id", nextId);
        devPost(QStringLiteral("/dev/push"), QJsonObject{{"type", pushType}, {"body", next}});

        QTRY_VERIFY(shownIds(chat).contains(nextId));
        QCOMPARE(shownIds(chat).count(newest), 1);
        QCOMPARE(shownIds(chat).count(nextId), 1);
        if (room)
            await(GameRoomUsersApi(ui.app.core->api).exitRoom());
    }

    // Both demo accounts in one room: the visitor's hello shows once in the room, as both read it.
    void theVisitorGreetsOnceInARoomOfTwoClients() {
        // The whole visit on the next turns of the server, so the barrier below comes after it.
        devPost(QStringLiteral("/dev/visitorPace"), QJsonObject{{"joinMs", 0}, {"greetMs", 0}});
        const QString roomId = await(GameRoomsApi(ui.app.core->api)
                                         .createRoom(QStringLiteral("4"), 4, QStringLiteral("node-1"), QString(),
                                                     QStringLiteral("两人房间")))
                                   .value("gameRoomId")
                                   .toString();
        ui.router->go(QStringLiteral("/games/room-detail/") + roomId);
        RoomDetailPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<RoomDetailPage *>(ui.router->currentPage())) && page->chat());
        SecondMember second(ui.app.core->api.baseUrl());
        await(GameRoomsApi(second.api).joinRoom(roomId, QStringLiteral("z-mate"), std::nullopt));
        QTRY_VERIFY(shownWith(page->chat(), kGreeting) >= 1);
        QTRY_COMPARE(page->users().size(), 3);
        barrier();
        QCOMPARE(shownWith(page->chat(), kGreeting), 1);
        int heard = 0;
        for (const GameRoomChat &line : await(GameRoomChatApi(second.api).getGameRoomChat(1, roomId)).list)
            heard += line.content.contains(kGreeting) ? 1 : 0;
        QCOMPARE(heard, 1);

        devPost(QStringLiteral("/dev/visitorPace"), QJsonObject{{"joinMs", 3000}, {"greetMs", 2000}});
        await(GameRoomUsersApi(second.api).exitRoom());
        await(GameRoomUsersApi(ui.app.core->api).exitRoom());
    }
};

KIVO_TEST(TestLineShownOnce)
#include "test_line_shown_once.moc"
