#include "api_test_bed.h"
#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/front_toaster.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "pages/game/widgets/game_invite_dialog.h"
#include "services/game/game_share_service.h"
#include "services/preferences.h"
#include "services/room_share_action.h"
#include "services/toasts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestGameInviteDialog : public QObject, public ApiTestBed {
    Q_OBJECT

    static inline const QString kLookup = QStringLiteral("/gameRooms/getRoomInfoByShareCode");
    static inline const QString kVerify = QStringLiteral("/gameRooms/joinRoomVerify");

    std::unique_ptr<KitWindow> kit;
    FrontToaster toaster;
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<GameShareService> share;
    QStringList events; // verify requests and engine calls, in order
    std::optional<QString> enginePassword;
    bool engineAnswer = true;
    Gate *engineGate = nullptr;

    static QJsonObject sharedRoom(const QJsonValue &password) {
        QJsonObject room{{"id", "room-7"},      {"gameRoomName", QStringLiteral("周末开黑")},
                         {"maxHeadcount", 8},   {"joinCount", 3},
                         {"roomNo", "100007"},  {"password", password},
                         {"gameName", "Mine"},  {"gameIcon", ""},
                         {"nickname", "Alice"}, {"nicknameCode", "1234"},
                         {"headPortrait", ""},  {"nwid", "nw7"}};
        room.insert("node", QJsonObject{{"id", "n1"}});
        return room;
    }

    QCoro::Task<bool> engine(QString id, std::optional<QString> password) {
        events << "engine " + id;
        enginePassword = std::move(password);
        if (engineGate)
            co_await engineGate->wait();
        co_return engineAnswer;
    }

    GameInviteDialog::Context context() {
        RoomEngineJoin join = [this](QString id, QJsonValue, QString, std::optional<QString> password) {
            return engine(std::move(id), std::move(password));
        };
        return {kit->window.get(), GameRoomsApi(*api), share.get(), nullptr, std::move(join), toaster};
    }

    void check() { await(GameInviteDialog::checkClipboardForInvite(context())); }

    QList<GameInviteDialog *> invites() const {
        QList<GameInviteDialog *> found;
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(kit->host))
            if (auto *invite = qobject_cast<GameInviteDialog *>(dialog); invite && !invite->isClosing())
                found << invite;
        return found;
    }

    GameInviteDialog *offered(const QJsonValue &password = QJsonValue()) {
        server->setReply("GET", kLookup, FakeReply::ok(sharedRoom(password)));
        QGuiApplication::clipboard()->setText("来玩\n::roomshare:KV7:Zz01::");
        check();
        GameInviteDialog *dialog = invites().value(0);
        // The overlay host shows its overlays on the next turn of the event loop.
        if (dialog &&
            !QTest::qWaitFor([dialog] { return dialog->cancelButton()->isVisible(); }, ::kivo::test::kWaitBoundMs))
            return nullptr;
        return dialog;
    }

private slots:
    void init() {
        QVERIFY(startApi());
        kit = std::make_unique<KitWindow>();
        preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
        preferences->remove(GameShareService::kKey);
        share = std::make_unique<GameShareService>(*preferences, "https://site.test");
        events.clear();
        enginePassword.reset();
        engineAnswer = true;
        engineGate = nullptr;
        server->setHandler("POST", kVerify, [this](const RecordedRequest &) {
            events << "verify";
            return FakeReply::ok();
        });
    }
    void cleanup() {
        kit.reset();
        share.reset();
        preferences.reset();
        stopApi();
        QGuiApplication::clipboard()->clear();
    }

    void offersAnInvitationOnce() {
        GameInviteDialog *dialog = offered();
        QVERIFY(dialog);
        QCOMPARE(dialog->rowValue(QStringLiteral("房间名称：")), QStringLiteral("周末开黑"));
        QCOMPARE(dialog->rowValue(QStringLiteral("房间人数：")), "3/8");
        QCOMPARE(dialog->rowValue(QStringLiteral("房间号：")), "100007");
        QCOMPARE(dialog->rowValue(QStringLiteral("游戏名称：")), "Mine");
        QCOMPARE(server->lastRequest(kLookup)->query.queryItemValue("roomShareCode"), "KV7");
        QCOMPARE(share->loadLastShareRandomStr(), std::optional<QString>("Zz01"));
        // A click outside leaves it open; "取消" closes it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(invites().size(), 1);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(invites().isEmpty());

        // The same text at the next gain of focus offers nothing and asks nothing.
        check();
        QVERIFY(invites().isEmpty());
        QCOMPARE(server->requests(kLookup).size(), 1);
    }

    void unreadableOrOwnMarkersOfferNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("warnings");
        const QString invalid = QStringLiteral("无效的邀请链接");
        QTest::newRow("no marker") << "hello ::room" << QStringList();
        QTest::newRow("line feed after the marker")
            << "x\n::roomshare:KV7:Zz01::\n"
            << QStringList{QStringLiteral("邀请文本格式错误：无法找到分享码"), invalid};
        QTest::newRow("marker on an earlier line")
            << "::roomshare:KV7:Zz01::\nlast"
            << QStringList{QStringLiteral("邀请文本格式错误：无法找到分享码"), invalid};
        QTest::newRow("three pieces") << "::roomshare:K:V7:Zz01::"
                                      << QStringList{QStringLiteral("邀请文本格式错误：分享码格式不正确"), invalid};
        QTest::newRow("own share") << "::roomshare:KV7:mine::" << QStringList();
    }
    void unreadableOrOwnMarkersOfferNothing() {
        QFETCH(QString, text);
        QFETCH(QStringList, warnings);
        share->saveLastShareRandomStr("mine");
        server->setReply("GET", kLookup, FakeReply::ok(sharedRoom(QJsonValue())));
        QGuiApplication::clipboard()->setText(text);
        check();
        QCOMPARE(toasts->texts(ToastType::warning), warnings);
        QVERIFY(toasts->texts(ToastType::error).isEmpty());
        QVERIFY(server->requests(kLookup).isEmpty());
        QVERIFY(invites().isEmpty());
        QCOMPARE(share->loadLastShareRandomStr(), std::optional<QString>("mine"));
    }

    void sharedTextIsNotOfferedBackToTheSharer() {
        GameRoomInfo room;
        room.roomShareCode = "KV7";
        room.gameRoomName = "r";
        shareRoom(room, *share, toaster);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.endsWith("::"));
        QCOMPARE(GameShareService::parseInviteText(copied).invite->randomStr, share->loadLastShareRandomStr());
        QCOMPARE(toasts->texts(ToastType::success),
                 QStringList{QStringLiteral("复制分享链接成功，去粘贴给好友试试把！")});
        check();
        QVERIFY(server->requests(kLookup).isEmpty());
        QVERIFY(invites().isEmpty());
    }

    void failedLookupIsAskedAgainNextTime() {
        server->setReply("GET", kLookup, FakeReply::fail(500, QStringLiteral("分享码无效或房间已解散")));
        QGuiApplication::clipboard()->setText("::roomshare:KV7:Zz01::");
        check();
        // One failure, one toast.
        QCOMPARE(toasts->texts(ToastType::error),
                 QStringList{QStringLiteral("获取房间信息失败：分享码无效或房间已解散")});
        QVERIFY(!share->loadLastShareRandomStr());
        QVERIFY(invites().isEmpty());
        server->setReply("GET", kLookup, FakeReply::ok(sharedRoom(QJsonValue())));
        check();
        QCOMPARE(server->requests(kLookup).size(), 2);
        QCOMPARE(invites().size(), 1);
    }

    void joinVerifiesBeforeTheEngine_data() {
        QTest::addColumn<bool>("verifyRefused");
        QTest::addColumn<bool>("engineAnswer");
        QTest::addColumn<QStringList>("expectedEvents");
        QTest::addColumn<bool>("closed");
        QTest::newRow("joined") << false << true << QStringList{"verify", "engine room-7"} << true;
        QTest::newRow("engine declined") << false << false << QStringList{"verify", "engine room-7"} << false;
        QTest::newRow("verify refused") << true << true << QStringList{"verify"} << false;
    }
    void joinVerifiesBeforeTheEngine() {
        QFETCH(bool, verifyRefused);
        QFETCH(bool, engineAnswer);
        QFETCH(QStringList, expectedEvents);
        QFETCH(bool, closed);
        this->engineAnswer = engineAnswer;
        if (verifyRefused)
            server->setHandler("POST", kVerify, [this](const RecordedRequest &) {
                events << "verify";
                return FakeReply::fail(500, QStringLiteral("房间已满"));
            });
        // Guarded: a dialog that joined closes and may be gone before the next look at it.
        QPointer<GameInviteDialog> dialog = offered(QJsonValue("s3cret"));
        QVERIFY(dialog);
        dialog->joinButton()->options().onPressed();
        QTRY_VERIFY(!dialog || !dialog->isJoining() || dialog->isClosing());
        QCOMPARE(events, expectedEvents);
        QCOMPARE(server->lastRequest(kVerify)->json().toObject().value("password").toString(), "s3cret");
        if (!verifyRefused)
            QCOMPARE(enginePassword, std::optional<QString>("s3cret"));
        QCOMPARE(!dialog || dialog->isClosing(), closed);
        if (!closed) {
            QVERIFY(dialog->cancelButton()->isEnabled());
            QVERIFY(dialog->joinButton()->isActive());
        }
        // The password never reaches a toast.
        for (const auto &[type, text] : std::as_const(toasts->toasts))
            QVERIFY2(!text.contains("s3cret"), qPrintable(text));
    }

    void whileJoiningNothingClosesOrJoinsAgain() {
        Gate gate;
        engineGate = &gate;
        QPointer<GameInviteDialog> dialog = offered();
        QVERIFY(dialog);
        dialog->joinButton()->options().onPressed();
        QTRY_COMPARE(gate.calls, 1);
        QVERIFY(dialog->isJoining());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        dialog->joinRoom();
        QCOMPARE(gate.calls, 1);
        QVERIFY(!dialog->isClosing());
        gate.release();
        QTRY_VERIFY(!dialog || dialog->isClosing());
    }
};

KIVO_TEST(TestGameInviteDialog)
#include "test_game_invite_dialog.moc"
