#include "api_test_bed.h"
#include "delivered_sizes.h"
#include "kit/kit_fixture.h"
#include "kit/open_dialog.h"
#include "test_registry.h"
#include "ui/front_toaster.h"
#include "ui/recording_navigator.h"

#include "controls/app_button.h"
#include "images/image_loader.h"
#include "pages/chat/widgets/message_type/channel_invite_widget.h"
#include "pages/chat/widgets/message_type/game_invite_widget.h"
#include "pages/chat/widgets/message_type/invite_card_services.h"
#include "pages/game/widgets/game_invite_dialog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestInviteCards : public QObject, public ApiTestBed {
    Q_OBJECT

    static inline const QString kLookup = QStringLiteral("/gameRooms/getRoomInfoByShareCode");
    static inline const QString kVerify = QStringLiteral("/gameRooms/joinRoomVerify");
    static inline const QString kJoin = QStringLiteral("/channelInvite/joinChannel/CODE7");

    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<RecordingNavigator> navigator;
    FrontToaster toaster;
    Gate reload;
    QStringList engineCalls;

    static QJsonObject resolvedRoom() {
        return QJsonObject{{"id", "room-7"},
                           {"gameRoomName", QStringLiteral("服务器上的房间")},
                           {"maxHeadcount", 8},
                           {"joinCount", 3},
                           {"roomNo", "100007"},
                           {"password", "s3cret-pass"},
                           {"gameName", "Mine"},
                           {"nickname", "Alice"},
                           {"nicknameCode", "1234"},
                           {"nwid", "nw7"},
                           {"gameIcon", ""},
                           {"headPortrait", ""},
                           {"node", QJsonObject{{"id", "n1"}}}};
    }

    static QJsonObject joined() {
        return {
            {"id", "s9"}, {"channelSonId", "general"}, {"defaultChannel", "general"}, {"name", "S"}, {"isJoin", true}};
    }

    QCoro::Task<bool> engine(QString id) {
        engineCalls << id;
        co_return true;
    }

    InviteCardServices services() {
        RoomEngineJoin join = [this](QString id, QJsonValue, QString, std::optional<QString>) {
            return engine(std::move(id));
        };
        return {api.get(), nullptr, [this] { return reload.wait(); }, std::move(join), toaster, *navigator};
    }

    static ChatMessageContent part(const QString &type, const QString &text) {
        return {type, text, QDateTime::currentDateTime()};
    }
    static QString json(const QJsonObject &object) {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    GameInviteDialog *confirmDialog() const { return liveDialog<GameInviteDialog>(kit->host); }

private slots:
    void init() {
        QVERIFY(startApi());
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<RecordingNavigator>();
        engineCalls.clear();
        reload.calls = 0;
        server->setReply("POST", kVerify, FakeReply::ok());
    }
    void cleanup() {
        navigator.reset();
        kit.reset();
        stopApi();
    }

    void gameCardWithoutShareCode_data() {
        QTest::addColumn<QString>("content");
        QTest::newRow("missing") << json({{"gameRoomName", "x"}});
        QTest::newRow("null") << json({{"roomShareCode", QJsonValue::Null}});
        QTest::newRow("not JSON") << QStringLiteral("加入我的房间");
        QTest::newRow("a list") << QStringLiteral("[1,2]");
    }
    // A malformed or incomplete invitation shows an empty card whose join ends in the toast.
    void gameCardWithoutShareCode() {
        QFETCH(QString, content);
        GameInviteWidget card(part("game_invite", content), services(), kit->window.get());
        QVERIFY(!card.hasPicture());
        card.show();
        QTest::mouseClick(card.joinButton(), Qt::LeftButton);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("缺少房间分享码，无法加入")});
        QVERIFY(!card.isJoining());
        QVERIFY(server->requests().isEmpty());
    }

    void gameCardShowsTheSendersTexts() {
        QJsonObject invite{{"gameName", "Mine"},    {"gameRoomName", QStringLiteral("周末开黑")},
                           {"roomNo", "100007"},    {"nodeName", QStringLiteral("华东")},
                           {"maxHeadcount", 8},     {"joinUserTotal", QJsonValue::Null},
                           {"nickname", "Alice"},   {"gameIcon", "http://127.0.0.1:1/icon.png"},
                           {"roomShareCode", "KV7"}};
        GameInviteWidget card(part("game_invite", json(invite)), services(), kit->window.get());
        QVERIFY(card.hasPicture());
        QCOMPARE(card.findChild<QLabel *>("gameInviteHeadcount")->text(), QStringLiteral("0 / 8"));
        QCOMPARE(card.findChild<QLabel *>("gameInviteOwner")->text(), QStringLiteral("房主: Alice"));
        QCOMPARE(card.findChild<QLabel *>("gameInviteRoomNo")->text(), QStringLiteral("房间号: 100007"));
        QCOMPARE(card.width(), GameInviteWidget::kWidth);
    }

    // The game's picture is handed to the card at the size it covers once the card has its height, never whole to
    // be scaled at every paint.
    void gameCardHoldsItsPictureAtTheSizeItIsShown() {
        server->setReply("GET", "/pictures/game.png",
                         FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(server->origin() + "/pictures/game.png");
        ImageLoader images;
        const DeliveredSizes delivered(images, address);
        InviteCardServices withPictures = services();
        withPictures.images = &images;
        const QJsonObject invite{
            {"gameRoomName", QStringLiteral("周末开黑")}, {"gameIcon", address.toString()}, {"roomShareCode", "KV7"}};
        GameInviteWidget card(part("game_invite", json(invite)), withPictures, kit->window.get());
        card.show();
        QTRY_VERIFY(card.pictureLoaded());
        const qreal dpr = card.devicePixelRatioF();
        QVERIFY2(delivered.beyond(card.size(), dpr).isEmpty(), qPrintable(delivered.beyond(card.size(), dpr)));
        QCOMPARE(delivered.sizes().last(), QSize(qCeil(card.width() * dpr), qCeil(card.height() * dpr)));
    }

    // The join asks first, showing the room the server resolves; nothing joins before the member confirms.
    void gameCardConfirmsTheResolvedRoom() {
        server->setReply("GET", kLookup, FakeReply::ok(resolvedRoom()));
        QJsonObject invite{{"gameRoomName", QStringLiteral("发送者写的名字")}, {"roomShareCode", "KV7"}};
        auto *card = new GameInviteWidget(part("game_invite", json(invite)), services(), kit->window.get());
        card->show();
        QTest::mouseClick(card->joinButton(), Qt::LeftButton);
        QVERIFY(card->isJoining());
        card->handleJoinRoom(); // ignored while the lookup runs
        QTRY_VERIFY(confirmDialog());
        QVERIFY(!card->isJoining());
        QCOMPARE(server->requestCount(kLookup), 1);
        QCOMPARE(server->lastRequest(kLookup)->query.queryItemValue("roomShareCode"), QStringLiteral("KV7"));
        GameInviteDialog *dialog = confirmDialog();
        QCOMPARE(dialog->rowValue(QStringLiteral("房间名称：")), QStringLiteral("服务器上的房间"));
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            QVERIFY(!label->text().contains("s3cret-pass"));
        QCOMPARE(server->requestCount(kVerify), 0);
        QVERIFY(engineCalls.isEmpty());
        dialog->joinRoom();
        QTRY_COMPARE(engineCalls, QStringList{"room-7"});
        QCOMPARE(server->requestCount(kVerify), 1);
    }

    void gameCardLookupFailureEndsQuietly() {
        server->setReply("GET", kLookup, FakeReply::fail(500, QStringLiteral("房间不存在")));
        GameInviteWidget card(part("game_invite", json({{"roomShareCode", "KV7"}})), services(), kit->window.get());
        card.show();
        QTest::mouseClick(card.joinButton(), Qt::LeftButton);
        QTRY_VERIFY(!card.isJoining());
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("房间不存在")});
        QVERIFY(!confirmDialog());
    }

    void channelCardStates_data() {
        QTest::addColumn<QJsonObject>("invite");
        QTest::addColumn<bool>("hasButton");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("members");
        QTest::newRow("open") << QJsonObject{{"channelUserNum", 12}, {"expireTime", "2999-01-01T00:00:00"}} << true
                              << "加入" << true << "成员数：12";
        QTest::newRow("joined") << QJsonObject{{"isJoin", true}, {"channelUserNum", "34"}} << true << "已加入" << false
                                << "成员数：34";
        QTest::newRow("expired") << QJsonObject{{"expireTime", "2020-01-01T00:00:00Z"}} << false << "" << false
                                 << "成员数：0";
        QTest::newRow("unreadable time") << QJsonObject{{"expireTime", "soon"}, {"channelUserNum", "many"}} << true
                                         << "加入" << true << "成员数：0";
        QTest::newRow("count with a fraction")
            << QJsonObject{{"channelUserNum", 12.5}} << true << "加入" << true << "成员数：0";
        QTest::newRow("count rounding up")
            << QJsonObject{{"channelUserNum", 2.7}} << true << "加入" << true << "成员数：0";
        QTest::newRow("null keys") << QJsonObject{{"isJoin", QJsonValue::Null}, {"expireTime", QJsonValue::Null}}
                                   << true << "加入" << true << "成员数：0";
    }
    void channelCardStates() {
        QFETCH(QJsonObject, invite);
        QFETCH(bool, hasButton);
        QFETCH(QString, buttonText);
        QFETCH(bool, enabled);
        QFETCH(QString, members);
        ChannelInviteWidget card(part("channel_invite", json(invite)), services(), kit->window.get());
        QCOMPARE(card.expired(), !hasButton);
        QCOMPARE(card.joinButton() != nullptr, hasButton);
        if (hasButton) {
            QCOMPARE(card.joinButton()->options().text, buttonText);
            QCOMPARE(!card.joinButton()->options().disabled, enabled);
        }
        QCOMPARE(card.findChild<QLabel *>("channelInviteMembers")->text(), members);
    }

    // A join reloads the member's servers before it opens the server; a second click is ignored.
    void channelCardJoinReloadsAndNavigates() {
        server->setReply("POST", kJoin, FakeReply::ok(joined()));
        ChannelInviteWidget card(part("channel_invite", json({{"inviteCode", "CODE7"}})), services(),
                                 kit->window.get());
        card.handleJoin();
        card.handleJoin();
        QTRY_COMPARE(reload.calls, 1);
        QVERIFY(navigator->paths.isEmpty());
        QVERIFY(card.isJoining());
        reload.release();
        QTRY_COMPARE(navigator->paths, QStringList{"/channel/s9/general"});
        QVERIFY(!card.isJoining());
        QCOMPARE(server->requestCount(kJoin), 1);
    }

    void channelCardJoinFailureReenablesTheButton() {
        server->setReply("POST", kJoin, FakeReply::fail(500, QStringLiteral("邀请已失效")));
        ChannelInviteWidget card(part("channel_invite", json({{"inviteCode", "CODE7"}})), services(),
                                 kit->window.get());
        card.handleJoin();
        QVERIFY(card.isJoining());
        QTRY_VERIFY(!card.isJoining());
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("邀请已失效")});
        QCOMPARE(reload.calls, 0);
        QVERIFY(navigator->paths.isEmpty());
    }

    // The card goes away while the join runs: nothing touches it afterwards.
    void channelCardDestroyedWhileJoining() {
        server->setReply("POST", kJoin, FakeReply::ok(joined()));
        auto *card = new ChannelInviteWidget(part("channel_invite", json({{"inviteCode", "CODE7"}})), services(),
                                             kit->window.get());
        card->handleJoin();
        QTRY_COMPARE(reload.calls, 1);
        delete card;
        reload.release();
        QCoreApplication::processEvents();
        QVERIFY(navigator->paths.isEmpty());
    }
};

KIVO_TEST(TestInviteCards)
#include "test_invite_cards.moc"
