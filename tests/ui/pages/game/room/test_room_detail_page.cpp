#include "delivered_sizes.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/main_window_fixture.h"
#include "ui/recording_navigator.h"

#include "controls/app_button.h"
#include "controls/copy_label.h"
#include "controls/hover_button.h"
#include "controls/hover_icon_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/game/room/latency_indicator.h"
#include "pages/game/room/player_avatar.h"
#include "pages/game/room/player_card_view.h"
#include "pages/game/room/player_list_view.h"
#include "pages/game/room/player_parts.h"
#include "pages/game/room/room_detail_page.h"
#include "pages/game/room/room_header.h"
#include "pages/game/room/room_info_panel.h"
#include "pages/game/widgets/latency_status_tooltip.h"
#include "popups/popup_overlay.h"
#include "services/game/game_room_chat_service.h"
#include "services/picture_upload.h"
#include "utils/chat_utils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kRoom = QStringLiteral("room-1");
const QString kMe = QStringLiteral("10001"); // the fixture's signed-in user

QJsonObject member(const QString &userId, int king, qint64 latency, bool direct) {
    return {{"virtualIp", QStringLiteral("127.1.53.%1").arg(userId.right(1))},
            {"latency", latency},
            {"isDirectMode", direct},
            {"isRoomKing", king},
            {"userId", userId},
            {"nickname", QStringLiteral("玩家") + userId},
            {"nicknameCode", "0001"},
            {"headPortrait", ""},
            {"isOnline", true}};
}

QJsonObject roomJson(const QString &name = QStringLiteral("周末开黑")) {
    return {{"id", kRoom},
            {"gameRoomName", name},
            {"maxHeadcount", 8},
            {"roomNo", "100001"},
            {"roomShareCode", "KV1"},
            {"isAllowJoin", true},
            {"gameId", "g1"},
            {"gameName", QStringLiteral("我的世界")},
            {"nodeName", QStringLiteral("华东节点")},
            {"joinUserTotal", 3}};
}

QJsonObject chatLine(const QString &id) {
    return {{"id", id},
            {"gameRoomId", kRoom},
            {"type", "text"},
            {"content", "[{\"insert\":\"hi\\n\"}]"},
            {"userId", "20002"},
            {"createTime", "2026-03-01T08:00:00"},
            {"nickname", QStringLiteral("阿柯")},
            {"headPortrait", ""}};
}

// Lines from..from-count+1, newest first.
QJsonArray chatPage(int from, int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(chatLine(QStringLiteral("c%1").arg(from - i)));
    return list;
}

QStringList described(const QList<GameRoomUser> &users) {
    QStringList out;
    for (const GameRoomUser &u : users)
        out.append(QStringLiteral("%1:%2:%3:%4")
                       .arg(u.userId)
                       .arg(u.isRoomKing)
                       .arg(u.latency)
                       .arg(u.isDirectMode ? "true" : "false"));
    return out;
}

QJsonArray textOps(const QString &text) { return {QJsonObject{{"insert", text + "\n"}}}; }

// The engine's leave, finished by hand.
class LeaveGate : public QObject {
    Q_OBJECT
public:
    void release() { emit opened(); }
    QCoro::Task<void> wait() { co_await qCoro(this, &LeaveGate::opened); }

signals:
    void opened();
};

} // namespace

class TestRoomDetailPage : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<ExtraNavigator> navigator;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<RoomDetailPage> page;
    std::unique_ptr<MainWindow> window; // for the tests that need the real window's popups
    QJsonArray members;
    LeaveGate leaveGate;
    int leaves = 0;
    QList<QUrl> opened;
    QStringList invited; // "room id/owner id" the invitation was opened for

    void makePage() {
        CoreServices &core = fixture.core();
        RoomDetailPage::Services services{GameRoomsApi(core.api),
                                          GameRoomUsersApi(core.api),
                                          GameRoomChatApi(core.api),
                                          serverPictureUpload(core.api, fixture.services().toaster),
                                          core.user,
                                          core.webSocket,
                                          core.gameRoomPreferences,
                                          core.preferences,
                                          *navigator,
                                          fixture.services().images,
                                          fixture.services().toaster,
                                          [this] {
                                              ++leaves;
                                              return leaveGate.wait();
                                          },
                                          [](QWidget *, const GameRoomInfo &) {},
                                          [this](const QUrl &url) {
                                              opened.append(url);
                                              return true;
                                          }};
        RoomDetailPage::Actions actions;
        actions.inviteFriends = [this](const GameRoomInfo &room, const GameRoomUser &owner, QWidget *) {
            invited.append(room.id + QLatin1Char('/') + owner.userId);
        };
        page = std::make_unique<RoomDetailPage>(kRoom, std::move(services), actions);
        page->resize(1200, 800);
        page->show();
    }
    void openLoaded() {
        makePage();
        QTRY_VERIFY(page->roomInfo().has_value());
        QTRY_COMPARE(page->users().size(), members.size());
        QTRY_COMPARE(page->messages().size(), 50);
    }
    void push(const QString &type, const QJsonObject &body) { fixture.server.sendJson(type, body); }
    // Waits until a push sent after the given one has surely been handled: pushes arrive in order.
    void serveChatPages() {
        fixture.server.setHandler("GET", "/gameRoomChat/getGameRoomChat", [](const RecordedRequest &request) {
            if (request.query.queryItemValue("currentPage") == "1")
                return FakeReply::ok(QJsonObject{{"list", chatPage(60, 50)}, {"isNested", true}});
            return FakeReply::ok(QJsonObject{{"list", chatPage(10, 10)}, {"isNested", false}});
        });
    }
    void settlePushes() {
        push("game_room_chat", chatLine("marker"));
        QTRY_COMPARE(page->messages().first().id, QStringLiteral("marker"));
    }

private slots:
    void initTestCase() {
        fixture.setUp();
        fixture.server.setHandler("GET", "/gameRoomUsers/getGameRoomUsers",
                                  [this](const RecordedRequest &) { return FakeReply::ok(members); });
        fixture.server.setReply("GET", "/gameRooms/getRoomInfo", FakeReply::ok(roomJson()));
        serveChatPages();
        fixture.server.setReply("POST", "/gameRoomChat/sendMessage", FakeReply::ok());
        fixture.server.setReply("POST", "/gameRooms/allowJoinSetting", FakeReply::ok());
        fixture.server.setReply("POST", "/gameRoomUsers/removeUser", FakeReply::ok());
        fixture.server.setReply("POST", "/gameRooms/kingTransfer", FakeReply::ok());
    }
    void init() {
        fixture.signIn();
        QTRY_VERIFY(fixture.core().webSocket.isConnected());
        navigator = std::make_unique<ExtraNavigator>();
        toasts = std::make_unique<RecordingToasts>();
        members = {member(kMe, 1, 0, true), member("20002", 0, 30, false), member("20003", 0, -1, false)};
        leaves = 0;
        opened.clear();
        invited.clear();
        fixture.core().gameRoomPreferences.saveViewMode(true);
    }
    void cleanup() {
        page.reset();
        closeMainWindow(window);
        toasts.reset();
        navigator.reset();
        fixture.server.clearRequests();
        fixture.server.setReply("GET", "/gameRooms/getRoomInfo", FakeReply::ok(roomJson()));
        fixture.server.setReply("POST", "/gameRoomChat/sendMessage", FakeReply::ok());
        fixture.server.setReply("POST", "/gameRooms/allowJoinSetting", FakeReply::ok());
        fixture.reset();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    void pushes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("roomLoads");
        QTest::addColumn<bool>("king");
        const QStringList start{"10001:1:0:true", "20002:0:30:false", "20003:0:-1:false"};
        QTest::newRow("hall change of this room reloads it")
            << "game_hall_change" << QJsonObject{{"type", "updateRoom"}, {"gameRoomItem", QJsonObject{{"id", kRoom}}}}
            << start << 2 << true;
        QTest::newRow("hall change of another room")
            << "game_hall_change"
            << QJsonObject{{"type", "updateRoom"}, {"gameRoomItem", QJsonObject{{"id", "room-9"}}}} << start << 1
            << true;
        QTest::newRow("hall change of another kind")
            << "game_hall_change" << QJsonObject{{"type", "createRoom"}, {"gameRoomItem", QJsonObject{{"id", kRoom}}}}
            << start << 1 << true;
        QTest::newRow("join of a listed member changes nothing")
            << "game_user_join_room" << member("20002", 0, 999, true) << start << 1 << true;
        QTest::newRow("join of a new member goes last")
            << "game_user_join_room" << member("20004", 0, 12, true)
            << QStringList{start[0], start[1], start[2], "20004:0:12:true"} << 1 << true;
        QTest::newRow("exit by numeric id")
            << "game_user_exit_room" << QJsonObject{{"id", 20002}} << QStringList{start[0], start[2]} << 1 << true;
        QTest::newRow("exit without id") << "game_user_exit_room" << QJsonObject{} << start << 1 << true;
        QTest::newRow("latency without mode counts as direct")
            << "game_king_latency" << QJsonObject{{"userId", "20002"}, {"latency", 75}}
            << QStringList{start[0], "20002:0:75:true", start[2]} << 1 << true;
        QTest::newRow("latency of an unlisted user")
            << "game_king_latency" << QJsonObject{{"userId", "20009"}, {"latency", 75}} << start << 1 << true;
        QTest::newRow("latency that is no integer")
            << "game_king_latency" << QJsonObject{{"userId", "20002"}, {"latency", "fast"}} << start << 1 << true;
        QTest::newRow("transfer moves the new owner first")
            << "game_king_transfer" << QJsonObject{{"userId", "20003"}, {"gameRoomId", kRoom}}
            << QStringList{"20003:1:-1:false", "10001:0:0:true", "20002:0:30:false"} << 1 << false;
        QTest::newRow("transfer to the first only marks")
            << "game_king_transfer" << QJsonObject{{"userId", kMe}} << start << 1 << true;
        QTest::newRow("transfer to an unlisted user leaves no owner")
            << "game_king_transfer" << QJsonObject{{"userId", "20009"}}
            << QStringList{"10001:0:0:true", start[1], start[2]} << 1 << false;
    }
    void pushes() {
        QFETCH(QString, type);
        QFETCH(QJsonObject, body);
        QFETCH(QStringList, expected);
        QFETCH(int, roomLoads);
        QFETCH(bool, king);
        openLoaded();
        QVERIFY(page->isCurrentUserKing());
        push(type, body);
        settlePushes();
        QTRY_COMPARE(fixture.server.requestCount("/gameRooms/getRoomInfo"), roomLoads);
        QCOMPARE(described(page->users()), expected);
        // The header counts the members the list shows, not the room record's total from before.
        QCOMPARE(page->header()->countLabel()->text(), QStringLiteral("%1 / 8").arg(expected.size()));
        QCOMPARE(page->isCurrentUserKing(), king);
        QCOMPARE(page->header()->doorButton()->isHidden(), !king);
        // Both views show the same members in the same order.
        QCOMPARE(page->cardView()->items().size(), expected.size() + 1);
        QCOMPARE(page->listView()->items().size(), expected.size() + 1);
        for (qsizetype i = 0; i < page->users().size(); ++i) {
            const QString userId = page->users()[i].userId;
            QCOMPARE(page->cardView()->items()[i]->findChild<QLabel *>("playerName")->text(), "玩家" + userId);
            QCOMPARE(page->listView()->items()[i]->findChild<QLabel *>("playerName")->text(), "玩家" + userId);
        }
    }

    // An open latency panel follows the member's figure beside it, in the cards and in the list.
    void openLatencyPanelFollowsTheFigure_data() {
        QTest::addColumn<bool>("cards");
        QTest::newRow("cards") << true;
        QTest::newRow("list") << false;
    }
    void openLatencyPanelFollowsTheFigure() {
        QFETCH(bool, cards);
        QWidget *screen = nullptr;
        openMainWindow(window, screen);
        openLoaded();
        if (!cards)
            await(page->saveViewMode(false));
        auto *box = new QVBoxLayout(screen);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(page.get());
        QTRY_VERIFY(page->isVisible());
        auto latencyOf = [&] {
            const PlayerParts *parts = cards ? page->cardView()->partsOf(QStringLiteral("20002"))
                                             : page->listView()->partsOf(QStringLiteral("20002"));
            return parts ? parts->latency : nullptr;
        };
        QVERIFY(latencyOf());
        QCOMPARE(latencyOf()->text(), QStringLiteral("30ms"));
        latencyOf()->popup()->controller()->showOverlay();
        QTRY_VERIFY(latencyOf()->popup()->card());
        auto shownValue = [&] {
            auto *panel = qobject_cast<LatencyStatusTooltip *>(latencyOf()->panel());
            return panel && panel->isVisible()
                       ? panel->valueLabel()->text() + QLatin1Char('/') + panel->chipLabel()->text() +
                             (panel->relayRow() ? QStringLiteral("/relay") : QString())
                       : QString();
        };
        QTRY_COMPARE(shownValue(), QStringLiteral("30 ms/良好/relay"));

        push("game_king_latency", QJsonObject{{"userId", "20002"}, {"latency", 120}, {"isDirectMode", true}});
        QTRY_COMPARE(latencyOf()->text(), QStringLiteral("120ms"));
        QVERIFY(latencyOf()->popup()->card());
        QTRY_COMPARE(shownValue(), QStringLiteral("120 ms/较差"));
        latencyOf()->popup()->controller()->hideOverlay();
        page->setParent(nullptr);
    }

    void chatPushAddsTheLineFirst() {
        openLoaded();
        push("game_room_chat", chatLine("c99"));
        QTRY_COMPARE(page->messages().size(), 51);
        QCOMPARE(page->messages().first().id, QStringLiteral("c99"));
        push("game_room_chat", QJsonObject{{"id", "bad"}}); // unreadable: ignored
        settlePushes();
        QCOMPARE(page->messages().size(), 52);
    }

    void ownerCheckWaitsForTheMembers() {
        fixture.server.setHandler("GET", "/gameRoomUsers/getGameRoomUsers",
                                  [this](const RecordedRequest &) { return FakeReply::ok(members).withDelay(200); });
        makePage();
        QVERIFY(!page->isCurrentUserKing());
        QVERIFY(page->header()->doorButton()->isHidden());
        QTRY_COMPARE(page->users().size(), 3);
        QVERIFY(page->isCurrentUserKing());
        QVERIFY(!page->header()->doorButton()->isHidden());
        QTRY_VERIFY(page->roomInfo().has_value());
        QVERIFY(!page->infoPanel()->editButton()->isHidden());
        fixture.server.setHandler("GET", "/gameRoomUsers/getGameRoomUsers",
                                  [this](const RecordedRequest &) { return FakeReply::ok(members); });
    }

    void ownerActionsOnlyForTheOwnerOnOthers_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QStringList>("withActions");
        QTest::newRow("I own the room") << kMe << QStringList{"20002", "20003"};
        QTest::newRow("someone else owns it") << "20002" << QStringList{};
    }
    void ownerActionsOnlyForTheOwnerOnOthers() {
        QFETCH(QString, owner);
        QFETCH(QStringList, withActions);
        for (qsizetype i = 0; i < members.size(); ++i) {
            QJsonObject m = members[i].toObject();
            m["isRoomKing"] = m["userId"].toString() == owner ? 1 : 0;
            members[i] = m;
        }
        openLoaded();
        for (const GameRoomUser &u : page->users()) {
            for (const PlayerParts *parts :
                 {page->cardView()->partsOf(u.userId), page->listView()->partsOf(u.userId)}) {
                QCOMPARE(!parts->transfer->isHidden(), withActions.contains(u.userId));
                QCOMPARE(!parts->kick->isHidden(), withActions.contains(u.userId));
                QCOMPARE(!parts->ownerMark->isHidden(), u.userId == owner);
            }
        }
        QCOMPARE(page->header()->doorButton()->isHidden(), owner != kMe);
        QCOMPARE(page->infoPanel()->editButton()->isHidden(), owner != kMe);
    }

    void kickAndTransferPostAndWaitForThePush() {
        openLoaded();
        await(page->kickPlayer("20002"));
        QCOMPARE(fixture.server.lastRequest("/gameRoomUsers/removeUser")->json().toObject(),
                 (QJsonObject{{"gameRoomId", kRoom}, {"userId", "20002"}}));
        await(page->transferOwnership("20003"));
        QCOMPARE(fixture.server.lastRequest("/gameRooms/kingTransfer")->json().toObject(),
                 (QJsonObject{{"gameRoomId", kRoom}, {"userId", "20003"}}));
        QCOMPARE(toasts->texts(ToastType::success), (QStringList{"踢出玩家成功", "房主转让成功"}));
        QCOMPARE(page->users().size(), 3); // the pushes change the list
        QVERIFY(page->isCurrentUserKing());
    }

    void ipAndRoomNumberCopy() {
        openLoaded();
        page->cardView()->partsOf("20002")->ip->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("127.1.53.2"));
        page->infoPanel()->roomNoLabel()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("100001"));
        QCOMPARE(toasts->texts(ToastType::success), (QStringList{"IP地址已复制到剪贴板", "房间号码已复制到剪贴板"}));
    }

    void invitationNeedsAnOwner() {
        openLoaded();
        QTest::mouseClick(page->cardView()->inviteItem(), Qt::LeftButton);
        QCOMPARE(invited, QStringList{kRoom + QLatin1Char('/') + kMe});
        page.reset();
        members = {};
        openLoaded();
        QCOMPARE(page->cardView()->items().size(), 1); // only the invitation card
        await(page->saveViewMode(false));
        QTest::mouseClick(page->listView()->inviteItem(), Qt::LeftButton);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"未找到房主，无法邀请"});
        QCOMPARE(invited.size(), 1);
    }

    void chatPagesOlderLines() {
        openLoaded();
        QCOMPARE(fixture.server.lastRequest("/gameRoomChat/getGameRoomChat")->query.queryItemValue("pageSize"),
                 QStringLiteral("50"));
        QVERIFY(page->hasMore());
        page->loadMoreMessages();
        QVERIFY(page->isLoadingMore());
        page->loadMoreMessages(); // ignored while a page loads
        QTRY_COMPARE(page->messages().size(), 60);
        QCOMPARE(page->messages().last().id, QStringLiteral("c1"));
        QVERIFY(!page->hasMore());
        page->loadMoreMessages();
        QCOMPARE(fixture.server.requestCount("/gameRoomChat/getGameRoomChat"), 2);
    }

    void pushDuringTheFirstPageIsKept() {
        fixture.server.setHandler("GET", "/gameRoomChat/getGameRoomChat", [](const RecordedRequest &) {
            return FakeReply::ok(QJsonObject{{"list", chatPage(60, 50)}, {"isNested", false}}).withDelay(300);
        });
        makePage();
        push("game_room_chat", chatLine("c61"));
        push("game_room_chat", chatLine("c60")); // also in the page: shown once
        QTRY_COMPARE(page->messages().size(), 2);
        QTRY_COMPARE(page->messages().size(), 51);
        QCOMPARE(page->messages()[0].id, QStringLiteral("c61"));
        QCOMPARE(page->messages()[1].id, QStringLiteral("c60"));
        QCOMPARE(page->messages()[2].id, QStringLiteral("c59"));
        serveChatPages();
    }

    void sentLineStates_data() {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("postFails");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("posts");
        QTest::newRow("sent") << false << false << "" << 1;
        QTest::newRow("failed post") << false << true << "服务器错误" << 1;
        QTest::newRow("failed upload is not posted") << true << false << ChatUtils::kPictureMissing << 0;
    }
    void sentLineStates() {
        QFETCH(bool, picture);
        QFETCH(bool, postFails);
        QFETCH(QString, error);
        QFETCH(int, posts);
        if (postFails)
            fixture.server.setReply("POST", "/gameRoomChat/sendMessage", FakeReply::fail(500, "服务器错误"));
        openLoaded();
        QJsonArray ops = textOps("gg");
        if (picture)
            ops.prepend(QJsonObject{{"insert", QJsonObject{{"image", "/no/such/picture.png"}}}});
        page->sendMessage(ops);
        QTRY_COMPARE(page->messages().size(), 51);
        const QString id = page->messages().first().id;
        QCOMPARE(page->messages().first().userId, kMe);
        QTRY_VERIFY(!page->messages().first().loading);
        QCOMPARE(page->messages().first().id, id);
        QCOMPARE(page->messages().first().errorMsg, error);
        QCOMPARE(fixture.server.requestCount("/gameRoomChat/sendMessage"), posts);
        if (posts)
            QCOMPARE(fixture.server.lastRequest("/gameRoomChat/sendMessage")->json().toObject().value("gameRoomId"),
                     QJsonValue(kRoom));
    }

    void ownLinePushedBackReplacesTheSentCopy() {
        openLoaded();
        page->sendMessage(textOps("gg"));
        QTRY_COMPARE(page->messages().size(), 51);
        QTRY_VERIFY(!page->messages().first().loading);
        QJsonObject echo = chatLine("c200");
        echo["userId"] = kMe;
        echo["content"] = page->messages().first().content;
        push("game_room_chat", echo);
        QTRY_COMPARE(page->messages().first().id, QStringLiteral("c200"));
        QCOMPARE(page->messages().size(), 51);
    }

    void sendWithoutUserOrPage() {
        openLoaded();
        fixture.signOut();
        page->sendMessage(textOps("nobody"));
        QCOMPARE(page->messages().size(), 50);
        fixture.signIn();
        fixture.server.setReply("POST", "/gameRoomChat/sendMessage", FakeReply::ok().withDelay(100));
        page->sendMessage(textOps("late"));
        QCOMPARE(page->messages().size(), 51);
        page.reset(); // the post still completes and finds no page to update
        QTRY_COMPARE(fixture.server.requestCount("/gameRoomChat/sendMessage"), 1);
    }

    void quickSendsKeepTheirOwnLines() {
        QVERIFY(GameRoomChatService::localId() != GameRoomChatService::localId());
        openLoaded();
        page->sendMessage(textOps("a"));
        page->sendMessage(textOps("b"));
        QTRY_COMPARE(page->messages().size(), 52);
        QVERIFY(page->messages()[0].id != page->messages()[1].id);
        QTRY_VERIFY(!page->messages()[0].loading && !page->messages()[1].loading);
    }

    void doorShowsAtOnceAndRevertsOnFailure() {
        fixture.server.setReply("POST", "/gameRooms/allowJoinSetting",
                                FakeReply::fail(500, "服务器错误").withDelay(100));
        openLoaded();
        QCOMPARE(page->header()->doorLabel()->text(), QStringLiteral("房门已开"));
        auto toggle = page->toggleAllowJoin();
        QCOMPARE(page->header()->doorLabel()->text(), QStringLiteral("房门已关"));
        await(std::move(toggle));
        QCOMPARE(fixture.server.lastRequest("/gameRooms/allowJoinSetting")->json().toObject(),
                 (QJsonObject{{"gameRoomId", kRoom}, {"isAllowJoin", false}}));
        QCOMPARE(page->header()->doorLabel()->text(), QStringLiteral("房门已开"));
        QCOMPARE(page->roomInfo()->isAllowJoin, std::optional<bool>(true));
        QVERIFY(toasts->texts(ToastType::error).contains(QStringLiteral("修改房门状态失败")));
    }

    void leaveWaitsForTheEngineThenNavigates() {
        openLoaded();
        auto leaving = page->leave();
        QCOMPARE(leaves, 1);
        QVERIFY(navigator->paths.isEmpty());
        leaveGate.release();
        await(std::move(leaving));
        QCOMPARE(navigator->paths, QStringList{"/games/hot-game"});
        QCOMPARE(navigator->extras.last().toMap().value("className").toString(), QStringLiteral("热门游戏"));
    }

    // A kick or the room's end takes the page away while the member reads one of its questions: the router
    // replaces the page, and the question goes with it, unanswered, rather than asking about a room left behind.
    void questionsGoWithTheRoomPage_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("退出房间") << "exit";
        QTest::newRow("踢出玩家") << "kick";
        QTest::newRow("转让房主") << "transfer";
    }
    void questionsGoWithTheRoomPage() {
        QFETCH(QString, action);
        QWidget *screen = nullptr;
        openMainWindow(window, screen);
        openLoaded();
        auto *box = new QVBoxLayout(screen);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(page.get());
        QTRY_VERIFY(page->isVisible());
        const PlayerParts *parts = page->cardView()->partsOf(QStringLiteral("20002"));
        QWidget *button = action == "exit"   ? static_cast<QWidget *>(page->header()->exitButton())
                          : action == "kick" ? parts->kick
                                             : parts->transfer;
        QTRY_VERIFY(button->isVisible());
        clickThroughWindow(button, button->rect().center());
        QPointer<ConfirmDialog> question;
        QTRY_VERIFY((question = qobject_cast<ConfirmDialog *>(
                         OverlayDialog::openDialogs(window->overlayHost()).value(0, nullptr))));
        const int requests = fixture.server.requests().size();

        page->hide(); // as the router discards a page it replaced
        page.reset();
        QVERIFY(!question || question->isClosing());
        QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
        QCOMPARE(leaves, 0);
        QCOMPARE(fixture.server.requests().size(), requests);
    }

    void closingThePageKeepsTheRoomAndDropsItsListeners() {
        openLoaded();
        const int exits = fixture.server.requestCount("/gameRoomUsers/exitRoom");
        page.reset();
        push("game_user_join_room", member("20004", 0, 1, true)); // nobody listens: harmless
        QCOMPARE(leaves, 0);
        QCOMPARE(fixture.server.requestCount("/gameRoomUsers/exitRoom"), exits);
    }

    void viewModeAndChatToggle() {
        openLoaded();
        QVERIFY(page->isCardView());
        await(page->saveViewMode(false));
        QVERIFY(!page->cardView()->isVisible() && page->listView()->isVisible());
        QCOMPARE(page->header()->viewLabel()->text(), QStringLiteral("卡片视图"));
        QCOMPARE(fixture.core().gameRoomPreferences.loadViewMode(), false);
        const int height = page->gameArea()->height();
        QCOMPARE(page->playersArea()->height(), qRound(height * 0.6));
        page->chatToggle()->click();
        QCOMPARE(page->chatToggle()->tooltip(), QStringLiteral("收起聊天框"));
        QTRY_COMPARE(page->playersArea()->height(), qRound(height * 0.2));
        QCOMPARE(page->chatPanel()->height(), height - qRound(height * 0.2));
    }

    // The game's picture behind the page is handed to it at the page's size, and again when the page grows: a
    // large picture is never held whole to be scaled at every paint.
    void theBackdropIsHeldAtTheSizeItIsShown() {
        fixture.server.setReply("GET", "/pictures/backdrop.png",
                                FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(fixture.server.origin() + "/pictures/backdrop.png");
        const DeliveredSizes delivered(fixture.services().images, address);
        QJsonObject room = roomJson();
        room["gameBackground"] = address.toString();
        fixture.server.setReply("GET", "/gameRooms/getRoomInfo", FakeReply::ok(room));
        makePage();
        QTRY_VERIFY(page->roomInfo().has_value());
        QTRY_VERIFY(!delivered.sizes().isEmpty());
        const qreal dpr = page->devicePixelRatioF();
        QVERIFY2(delivered.beyond(page->size(), dpr).isEmpty(), qPrintable(delivered.beyond(page->size(), dpr)));

        page->resize(1400, 900);
        QTRY_VERIFY(!delivered.sizes().isEmpty() &&
                    delivered.sizes().constLast() == QSize(qCeil(1400 * dpr), qCeil(900 * dpr)));
        QVERIFY2(delivered.beyond(page->size(), dpr).isEmpty(), qPrintable(delivered.beyond(page->size(), dpr)));
    }

    void tutorialOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("opens");
        QTest::newRow("https") << "https://127.0.0.1/tutorial" << 1;
        QTest::newRow("file") << "file:///etc/passwd" << 0;
        QTest::newRow("script") << "javascript:alert(1)" << 0;
    }
    void tutorialOpensOnlyWebAddresses() {
        QFETCH(QString, address);
        QFETCH(int, opens);
        QJsonObject room = roomJson();
        room["gameTutorialAddress"] = address;
        fixture.server.setReply("GET", "/gameRooms/getRoomInfo", FakeReply::ok(room));
        openLoaded();
        page->infoPanel()->openTutorial();
        QCOMPARE(opened.size(), opens);
    }
};

KIVO_TEST(TestRoomDetailPage)
#include "test_room_detail_page.moc"
