#include "kit/open_dialog.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/recording_navigator.h"

#include "dialogs/confirm_dialog.h"
#include "pages/user/widgets/user_profile_card.h"
#include "popups/popup_overlay.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestUserProfileCard : public QObject {
    Q_OBJECT

    SignedInFixture services;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<ExtraNavigator> navigator;
    RecordingToasts toasts;

    static QJsonObject profile(const QJsonObject &extra = {}) {
        QJsonObject reply{{"userInfo", QJsonObject{{"id", "20001"},
                                                   {"nickname", QStringLiteral("夜猫子")},
                                                   {"nicknameCode", "2001"},
                                                   {"introduction", ""}}},
                          {"badgeList", QJsonArray{QJsonObject{{"id", "1"},
                                                               {"badgeId", "b"},
                                                               {"isEquip", 1},
                                                               {"createTime", "2024-03-05T08:00:00"},
                                                               {"title", "t"},
                                                               {"link", ""}}}},
                          {"channelRoles", QJsonArray()}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            reply.insert(it.key(), it.value());
        return reply;
    }

    static QJsonObject process(const QString &type, const QJsonValue &remark) {
        return {{"startTime", "2024-03-05T08:00:00"},        {"remark", remark},    {"processIcon", ""},
                {"processDesc", QStringLiteral("方块世界")}, {"processType", type}, {"timeLeft", 11100000}};
    }

    UserProfileCard *makeCard(UserProfileCard::Options options) {
        options.api = &services.core().api;
        options.sessions = &services.core().friendSessions;
        options.toasts = &services.services().toaster;
        options.navigator = &services.app.navigator;
        options.images = &services.services().images;
        auto *card = new UserProfileCard(options, kit->window.get());
        card->resize(280, 400);
        card->show();
        return card;
    }

    UserProfileCard *loadedCard(const QJsonObject &reply, UserProfileCard::Options options = {}) {
        services.server.setReply("GET", "/user/getInfoByUserId", FakeReply::ok(reply));
        if (!options.userId)
            options.userId = QStringLiteral("20001");
        UserProfileCard *card = makeCard(options);
        [&] { QTRY_VERIFY(!card->isLoading()); }();
        return card;
    }

    ConfirmDialog *confirmDialog() { return anyOpenDialog<ConfirmDialog>(kit->host); }

private slots:
    void initTestCase() { services.setUp(); }
    void cleanupTestCase() { services.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<ExtraNavigator>();
        services.signIn();
        services.server.clearRequests();
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        navigator.reset();
        services.reset();
    }

    void loadsByIdWithItsServer_data() {
        QTest::addColumn<QString>("channelId");
        QTest::newRow("no server") << QString();
        QTest::newRow("in a server") << QStringLiteral("c1");
    }
    void loadsByIdWithItsServer() {
        QFETCH(QString, channelId);
        const QJsonArray roles{QJsonObject{{"roleName", QStringLiteral("管理员")}, {"roleColor", "#FF0000"}},
                               QJsonObject{{"roleName", QStringLiteral("成员")}}};
        UserProfileCard::Options options;
        if (!channelId.isEmpty())
            options.channelId = channelId;
        UserProfileCard *card = loadedCard(profile({{"channelRoles", roles}}), options);
        const auto request = services.server.lastRequest("/user/getInfoByUserId");
        QCOMPARE(request->query.queryItemValue("userId"), QStringLiteral("20001"));
        QCOMPARE(request->query.hasQueryItem("channelId"), !channelId.isEmpty());
        QCOMPARE(card->nicknameLabel()->text(), QStringLiteral("夜猫子"));
        QCOMPARE(card->badgeCount(), 1);
        QCOMPARE(card->roleNames(), (QStringList{QStringLiteral("管理员"), QStringLiteral("成员")}));
        QCOMPARE(card->sectionTitles(), QStringList{QStringLiteral("角色")});
    }

    void showsAGivenUserWithoutAsking() {
        User user;
        user.id = QStringLiteral("10001");
        user.nickname = QStringLiteral("柯沃玩家");
        UserProfileCard::Options options;
        options.user = user;
        options.badges = QList<UserBadge>{};
        UserProfileCard *card = makeCard(options);
        QCOMPARE(card->nicknameLabel()->text(), QStringLiteral("柯沃玩家"));
        QVERIFY(!card->isBannerPictureShown());
        QCOMPARE(services.server.requestCount("/user/getInfoByUserId"), 0);

        card->setOptions(UserProfileCard::Options{});
        QCOMPARE(card->errorText(), std::optional<QString>(QStringLiteral("无用户数据")));
    }

    void aFailedLoadSaysWhy() {
        services.server.setReply("GET", "/user/getInfoByUserId", FakeReply::fail(500, QStringLiteral("用户不存在")));
        UserProfileCard::Options options;
        options.userId = QStringLiteral("404");
        UserProfileCard *card = makeCard(options);
        QTRY_VERIFY(card->errorText().has_value());
        QCOMPARE(*card->errorText(), QStringLiteral("用户不存在"));
        QVERIFY(!card->isLoading());
    }

    void sameParametersDoNotReload() {
        UserProfileCard::Options options;
        options.userId = QStringLiteral("20001");
        UserProfileCard *card = loadedCard(profile(), options);
        options.badges = QList<UserBadge>{};
        options.api = &services.core().api;
        options.images = &services.services().images;
        card->setOptions(options);
        QCOMPARE(services.server.requestCount("/user/getInfoByUserId"), 1);
        options.channelId = QStringLiteral("c2");
        card->setOptions(options);
        QTRY_COMPARE(services.server.requestCount("/user/getInfoByUserId"), 2);
    }

    void sections_data() {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QString>("activity");
        const QString empty;
        QTest::newRow("nothing more") << QJsonObject{} << QStringList{} << empty;
        QTest::newRow("empty document, escaped")
            << QJsonObject{{"userInfo", QJsonObject{{"introduction", QStringLiteral("[{\"insert\":\"\\n\"}]")}}}}
            << QStringList{} << empty;
        QTest::newRow("empty document, line break")
            << QJsonObject{{"userInfo", QJsonObject{{"introduction", QStringLiteral("[{\"insert\":\"\n\"}] ")}}}}
            << QStringList{} << empty;
        QTest::newRow("plain introduction")
            << QJsonObject{{"userInfo", QJsonObject{{"introduction", QStringLiteral("你好")}}}}
            << QStringList{QStringLiteral("个人介绍")} << empty;
        QTest::newRow("game") << QJsonObject{{"process", process("game", QJsonValue::Null)}}
                              << QStringList{QStringLiteral("正在玩")} << QStringLiteral("已玩了 3小时5分钟");
        QTest::newRow("music") << QJsonObject{{"process", process("music", QJsonValue::Null)}}
                               << QStringList{QStringLiteral("正在听")} << QStringLiteral("已听了 3小时5分钟");
        QTest::newRow("other") << QJsonObject{{"process", process("video", "x")}}
                               << QStringList{QStringLiteral("正在玩")} << QStringLiteral("已玩了 3小时5分钟");
    }
    void sections() {
        QFETCH(QJsonObject, extra);
        QFETCH(QStringList, sections);
        QFETCH(QString, activity);
        QJsonObject reply = profile();
        if (extra.contains("userInfo")) {
            QJsonObject user = reply.value("userInfo").toObject();
            user.insert("introduction", extra.value("userInfo").toObject().value("introduction"));
            reply.insert("userInfo", user);
        }
        if (extra.contains("process"))
            reply.insert("process", extra.value("process"));
        UserProfileCard *card = loadedCard(reply);
        QCOMPARE(card->sectionTitles(), sections);
        QCOMPARE(card->activityLine(), activity);
    }

    void blockingClosesThePopupThenAsks() {
        PopupOverlayController controller;
        int hides = 0;
        controller.setCallbacks([] {}, [&hides] { ++hides; });
        controller.showOverlay();
        UserProfileCard::Options options;
        options.userId = QStringLiteral("20001");
        options.showActions = true;
        options.popupController = &controller;
        UserProfileCard *card = loadedCard(profile(), options);
        QVERIFY(card->blockButton()->isVisible());
        services.server.setReply("POST", "/userBlacklist/addToBlacklist/*", FakeReply::ok());

        QElapsedTimer clock;
        clock.start();
        card->confirmBlock();
        QCOMPARE(hides, 1);
        QVERIFY(!confirmDialog());
        QTRY_VERIFY(confirmDialog());
        QVERIFY(clock.elapsed() >= 100);
        QCOMPARE(confirmDialog()->contentLabel()->text(), QStringLiteral("确定要将 夜猫子 加入黑名单吗？"));
        confirmDialog()->confirm();
        QTRY_COMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("已加入黑名单")});
        QCOMPARE(services.server.requestCount("/userBlacklist/addToBlacklist/20001"), 1);
    }

    void privateMessage_data() {
        QTest::addColumn<QJsonValue>("session");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("opened") << QJsonValue(QJsonObject{{"id", "s-9"}, {"sessionType", "friend"}})
                                << QStringList{QStringLiteral("/friend/session-item/s-9")} << QStringList{};
        QTest::newRow("no conversation") << QJsonValue() << QStringList{}
                                         << QStringList{QStringLiteral("无法创建会话")};
    }
    void privateMessage() {
        QFETCH(QJsonValue, session);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, errors);
        services.server.setReply("POST", "/friendSession/createGroup", FakeReply::ok(session));
        UserProfileCard::Options options;
        options.userId = QStringLiteral("20001");
        options.showActions = true;
        UserProfileCard *card = loadedCard(profile(), options);
        card->openConversation();
        QTRY_COMPARE(services.server.requestCount("/friendSession/createGroup"), 1);
        QCOMPARE(services.server.lastRequest("/friendSession/createGroup")->json().toObject().value("userIds"),
                 QJsonValue(QJsonArray{"20001"}));
        QTRY_COMPARE(navigator->paths, paths);
        QTRY_COMPARE(toasts.texts(ToastType::error), errors);
    }
};

KIVO_TEST(TestUserProfileCard)
#include "test_user_profile_card.moc"
