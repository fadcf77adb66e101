#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "controls/app_button.h"
#include "images/image_loader.h"
#include "kit/kit_fixture.h"
#include "pages/channel/widgets/server_tree_view.h"
#include "pages/friend/widgets/friend_list.h"
#include "pages/game/room/invite_friend_dialog.h"
#include "services/channel/channel_provider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabBar>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

GameRoomInfo fullRoom() {
    GameRoomInfo room;
    room.id = "r1";
    room.gameRoomName = "周末开黑";
    room.maxHeadcount = 8;
    room.roomNo = "100001";
    room.roomShareCode = "KV1";
    room.gameId = "g1";
    room.gameName = "我的世界";
    room.gameIcon = "http://127.0.0.1/icon.png";
    room.nodeName = "华东节点";
    room.joinUserTotal = 3;
    room.gameBackground = "http://127.0.0.1/bg.png"; // not part of the invitation
    return room;
}

GameRoomUser owner() {
    GameRoomUser user;
    user.userId = "10009";
    user.nickname = "房主";
    user.nicknameCode = "0009";
    user.headPortrait = "";
    user.isRoomKing = 1;
    return user;
}

} // namespace

// The room's invitation dialog: the message it sends and the entries' states on both tabs.
class TestInviteFriendDialog : public QObject, ApiTestBed {
    Q_OBJECT

    ImageLoader images;
    std::unique_ptr<ChannelProvider> channels;
    std::unique_ptr<KitWindow> kit;

private slots:
    void init() {
        QVERIFY(startApi());
        channels = std::make_unique<ChannelProvider>(*api, []() -> QCoro::Task<bool> { co_return true; });
        kit = std::make_unique<KitWindow>();
    }
    void cleanup() {
        kit.reset();
        channels.reset();
        stopApi();
    }

    void content_data() {
        QTest::addColumn<bool>("sparse"); // no name, number, game name, icon or node
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << false
                              << "{\"gameRoomId\":\"r1\",\"gameRoomName\":\"周末开黑\",\"maxHeadcount\":8,"
                                 "\"roomNo\":\"100001\",\"roomShareCode\":\"KV1\",\"gameId\":\"g1\","
                                 "\"gameName\":\"我的世界\",\"gameIcon\":\"http://127.0.0.1/icon.png\","
                                 "\"nodeName\":\"华东节点\",\"joinUserTotal\":3,\"userId\":\"10009\","
                                 "\"nickname\":\"房主\",\"nicknameCode\":\"0009\",\"headPortrait\":\"\"}";
        QTest::newRow("nulls") << true
                               << "{\"gameRoomId\":\"r1\",\"gameRoomName\":null,\"maxHeadcount\":8,"
                                  "\"roomNo\":null,\"roomShareCode\":\"KV1\",\"gameId\":\"g1\","
                                  "\"gameName\":null,\"gameIcon\":null,"
                                  "\"nodeName\":null,\"joinUserTotal\":3,\"userId\":\"10009\","
                                  "\"nickname\":\"房主\",\"nicknameCode\":\"0009\",\"headPortrait\":\"\"}";
    }
    void content() {
        QFETCH(bool, sparse);
        GameRoomInfo room = fullRoom();
        if (sparse) {
            room.gameRoomName.reset();
            room.roomNo.reset();
            room.gameName.reset();
            room.gameIcon.reset();
            room.nodeName.reset();
        }
        QFETCH(QString, text);
        const QString content = InviteFriendDialog::inviteContent(room, owner());
        QCOMPARE(content, text);
        QCOMPARE(QJsonDocument::fromJson(content.toUtf8()).object().size(), 14);
    }

    // Friends and channels alike: busy while sending, "已邀请" for good once sent, "邀请" again after a failure.
    void inviting_data() {
        QTest::addColumn<bool>("channel");
        QTest::addColumn<bool>("ok");
        QTest::newRow("friend sent") << false << true;
        QTest::newRow("friend failed") << false << false;
        QTest::newRow("voice channel sent") << true << true;
        QTest::newRow("voice channel failed") << true << false;
    }
    void inviting() {
        QFETCH(bool, channel);
        QFETCH(bool, ok);
        const QJsonObject friendPage{
            {"list", QJsonArray{QJsonObject{
                         {"sessionId", "s-1"}, {"userId", "u-1"}, {"nickname", "阿柯"}, {"nicknameCode", "07"}}}},
            {"isNested", false}};
        server->setReply("GET", "/friendRelation/friendPage", FakeReply::ok(friendPage));
        server->setReply("GET", "/channel/getChannelList",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "A"}, {"name", "柯沃开黑官方"}}}));
        const QJsonObject voice{{"id", "c3"}, {"groupId", "g1"}, {"name", "开黑语音"}, {"type", "voice"}};
        server->setReply("GET", "/channelSonGroup/getGroupTree/A",
                         FakeReply::ok(QJsonArray{QJsonObject{
                             {"id", "g1"}, {"channelId", "A"}, {"name", "闲聊"}, {"channelSons", QJsonArray{voice}}}}));
        await(channels->loadChannels());
        const QString path =
            channel ? QStringLiteral("/channelSonRecord/sendByChannel") : QStringLiteral("/friendRecord/doSend");
        server->setReply("POST", path, (ok ? FakeReply::ok() : FakeReply::fail(500, "发送失败")).withDelay(50));

        auto *dialog = new InviteFriendDialog(kit->window.get(), {*api, *channels, images}, fullRoom(), owner());
        dialog->open();
        QCOMPARE(dialog->tabs()->count(), 2);
        QCOMPARE(dialog->tabs()->tabText(0), QStringLiteral("从好友中邀请"));
        QCOMPARE(dialog->tabs()->tabText(1), QStringLiteral("从服务器中邀请"));
        if (channel)
            dialog->tabs()->setCurrentIndex(1);
        const QString id = channel ? QStringLiteral("c3") : QStringLiteral("s-1");
        const auto button = [&]() -> AppButton * {
            return channel ? dialog->serverTree()->inviteButton(id) : dialog->friendList()->inviteButton(id);
        };
        const auto &invitingSet = channel ? dialog->invitingChannels() : dialog->invitingFriends();
        const auto &invitedSet = channel ? dialog->invitedChannels() : dialog->invitedFriends();
        QTRY_VERIFY(button());
        QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(invitingSet, QSet<QString>{id});
        QVERIFY(button()->options().isLoading);
        QTRY_VERIFY(invitingSet.isEmpty());

        const QJsonObject body = server->lastRequest(path)->json().toObject();
        QCOMPARE(body.value("type").toString(), QStringLiteral("game_invite"));
        QCOMPARE(body.value(channel ? "channelSonId" : "sessionId").toString(), id);
        QCOMPARE(body.value("content").toString(), InviteFriendDialog::inviteContent(fullRoom(), owner()));
        QCOMPARE(invitedSet.contains(id), ok);
        QCOMPARE(button()->options().text, ok ? QStringLiteral("已邀请") : QStringLiteral("邀请"));
        QCOMPARE(button()->isActive(), !ok);
        // The request's own toast is the only report.
        QCOMPARE(toasts->texts(ToastType::error), ok ? QStringList{} : QStringList{"发送失败"});
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
    }
};

KIVO_TEST(TestInviteFriendDialog)
#include "test_invite_friend_dialog.moc"
