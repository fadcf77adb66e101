#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/user/user_api.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QStringList sortedKeys(const QJsonObject &o) {
    auto keys = o.keys();
    keys.sort();
    return keys;
}

QStringList queryKeys(const QUrlQuery &query) {
    QStringList keys;
    for (const auto &[key, value] : query.queryItems())
        keys << key;
    keys.sort();
    return keys;
}

QJsonObject user(const QString &id) { return {{"id", id}, {"nickname", "n"}}; }
} // namespace

class TestUserApi : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void smsLoginKeys_data() {
        QTest::addColumn<std::optional<QString>>("inviteCode");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("none") << std::optional<QString>() << QStringList{"code", "phone"};
        QTest::newRow("empty") << std::optional<QString>(QString()) << QStringList{"code", "phone"};
        QTest::newRow("given") << std::optional<QString>("K1") << QStringList{"code", "inviteCode", "phone"};
    }
    void smsLoginKeys() {
        QFETCH(std::optional<QString>, inviteCode);
        QFETCH(QStringList, keys);
        const QJsonObject payload{{"user", user("1")}, {"token", "t"}};
        server->setReply("POST", "/user/smsLogin", FakeReply::ok(payload));
        QCOMPARE(await(UserApi(*api).smsLogin("13800000000", "123456", inviteCode)), payload);
        const auto sent = server->lastRequest("/user/smsLogin")->json().toObject();
        QCOMPARE(sortedKeys(sent), keys);
        QCOMPARE(sent.value("phone").toString(), QStringLiteral("13800000000"));
        QCOMPARE(sent.value("code").toString(), QStringLiteral("123456"));
    }

    void pwdLoginSendsPhoneAndPassword() {
        const QJsonObject payload{{"user", user("1")}, {"token", "t"}};
        server->setReply("POST", "/user/pwdLogin", FakeReply::ok(payload));
        QCOMPARE(await(UserApi(*api).pwdLogin("138", "pw")), payload);
        QCOMPARE(server->lastRequest("/user/pwdLogin")->json().toObject(),
                 (QJsonObject{{"phone", "138"}, {"password", "pw"}}));
    }

    void aLoginReplyThatIsNoObjectFailsWithoutToast() {
        server->setReply("POST", "/user/pwdLogin", FakeReply::ok());
        QVERIFY(awaitFailure<JsonError>(UserApi(*api).pwdLogin("138", "pw")));
        QVERIFY(toasts->toasts.isEmpty());
    }

    void saveInfoKeys_data() {
        QTest::addColumn<QString>("introduction");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QStringList>("keys");
        // Empty values are sent too: a missing key would keep the server's old introduction or badges.
        const QStringList all{"background", "headPortrait", "introduction", "nickname", "userBadgeIds"};
        QTest::newRow("bare") << QString() << QStringList() << all;
        QTest::newRow("introduction") << "hi" << QStringList() << all;
        QTest::newRow("badges") << QString() << QStringList{"b1", "b2"} << all;
    }
    void saveInfoKeys() {
        QFETCH(QString, introduction);
        QFETCH(QStringList, badges);
        QFETCH(QStringList, keys);
        server->setReply("POST", "/user/saveInfo", FakeReply::ok());
        QCOMPARE(await(UserApi(*api).saveInfo("nick", "", "bg", introduction, badges)), QJsonValue(true));
        const auto sent = server->lastRequest("/user/saveInfo")->json().toObject();
        QCOMPARE(sortedKeys(sent), keys);
        QCOMPARE(sent.value("headPortrait").toString(), QString());
        QCOMPARE(sent.value("introduction").toString(), introduction);
        QCOMPARE(sent.value("userBadgeIds").toArray(), QJsonArray::fromStringList(badges));
    }

    void getUserInfoQuery_data() {
        QTest::addColumn<std::optional<QString>>("channelId");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("no channel") << std::optional<QString>() << QStringList{"userId"};
        QTest::newRow("channel") << std::optional<QString>("c9") << QStringList{"channelId", "userId"};
    }
    void getUserInfoQuery() {
        QFETCH(std::optional<QString>, channelId);
        QFETCH(QStringList, keys);
        server->setReply("GET", "/user/getInfoByUserId",
                         FakeReply::ok(QJsonObject{
                             {"userInfo", user("5")}, {"badgeList", QJsonArray()}, {"channelRoles", QJsonArray()}}));
        const auto response = await(UserApi(*api).getUserInfo("5", channelId));
        QCOMPARE(response.userInfo.id, QStringLiteral("5"));
        const auto query = server->lastRequest("/user/getInfoByUserId")->query;
        QCOMPARE(queryKeys(query), keys);
        QCOMPARE(query.queryItemValue("userId"), QStringLiteral("5"));
    }

    void bodylessPostsSendTheirFields() {
        server->setReply("POST", "/user/logout", FakeReply::ok());
        server->setReply("POST", "/user/updatePassword", FakeReply::ok());
        server->setReply("POST", "/user/logOff", FakeReply::ok());
        UserApi users(*api);
        await(users.logout());
        await(users.updatePassword("a", "b", "c"));
        await(users.logOff("pw"));
        QCOMPARE(server->lastRequest("/user/logout")->body, QByteArray("{}"));
        QCOMPARE(server->lastRequest("/user/updatePassword")->json().toObject(),
                 (QJsonObject{{"password", "a"}, {"confirmPassword", "b"}, {"code", "c"}}));
        QCOMPARE(server->lastRequest("/user/logOff")->json().toObject(), (QJsonObject{{"password", "pw"}}));
    }

    void currentUserInfo() {
        server->setReply("GET", "/user/getInfo", FakeReply::ok(user("9")));
        QCOMPARE(await(UserApi(*api).getCurrentUserInfo()).id, QStringLiteral("9"));
        server->setReply("GET", "/user/getInfo", FakeReply::ok(QJsonObject{{"id", 9}}));
        QVERIFY(awaitFailure<JsonError>(UserApi(*api).getCurrentUserInfo()));
        QVERIFY(toasts->toasts.isEmpty());
    }

    void searchUser_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<int>("count");
        QTest::newRow("list") << QJsonValue(QJsonArray{user("1"), user("2")}) << 2;
        QTest::newRow("false") << QJsonValue(false) << 0;
        QTest::newRow("no body") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"list", QJsonArray{user("1")}}}) << 0;
    }
    void searchUser() {
        QFETCH(QJsonValue, body);
        QFETCH(int, count);
        server->setReply("GET", "/user/searchUser", FakeReply::ok(body));
        const auto results = await(UserApi(*api).searchUser("a b&c"));
        QCOMPARE(results.size(), count);
        QCOMPARE(server->lastRequest("/user/searchUser")->query.queryItemValue("searchText", QUrl::FullyDecoded),
                 QStringLiteral("a b&c"));
    }

    void sonUsersPage() {
        const QJsonObject item{{"id", "2"},
                               {"nickname", "n"},
                               {"nicknameCode", "c"},
                               {"headPortrait", ""},
                               {"createTime", "2026-01-01T00:00:00"},
                               {"totalRebate", "1.5"}};
        server->setReply("GET", "/user/getSonUsers",
                         FakeReply::ok(QJsonObject{{"list", QJsonArray{item}}, {"isNested", true}, {"totalPages", 3}}));
        const auto page = await(UserApi(*api).getSonUsers(PaginationParams{2, 10}));
        QCOMPARE(page.list.size(), 1);
        QCOMPARE(page.list.first().totalRebate, 1.5);
        QVERIFY(page.isNested);
        const auto query = server->lastRequest("/user/getSonUsers")->query;
        QCOMPARE(query.queryItemValue("currentPage"), QStringLiteral("2"));
        QCOMPARE(query.queryItemValue("pageSize"), QStringLiteral("10"));
        server->setReply("GET", "/user/getSonUsers", FakeReply::ok(false));
        QVERIFY(awaitFailure<JsonError>(UserApi(*api).getSonUsers(PaginationParams{})));
    }

    void emptyAnswersGiveDefaults_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("no body") << QJsonValue(QJsonValue::Undefined);
    }
    void emptyAnswersGiveDefaults() {
        QFETCH(QJsonValue, body);
        server->setReply("GET", "/user/getInviteCode", FakeReply::ok(body));
        server->setReply("GET", "/user/getInfoBySetting", FakeReply::ok(body));
        QCOMPARE(await(UserApi(*api).getInviteInfo()), (QJsonObject{{"inviteCode", ""}, {"rebate", "0.00"}}));
        QCOMPARE(await(UserApi(*api).getInfoBySetting()),
                 (QJsonObject{{"userInfo", QJsonObject()}, {"badgeList", QJsonArray()}}));
    }

    void filledAnswersPassThrough() {
        const QJsonObject invite{{"inviteCode", "K1"}, {"rebate", "3.00"}};
        server->setReply("GET", "/user/getInviteCode", FakeReply::ok(invite));
        QCOMPARE(await(UserApi(*api).getInviteInfo()), invite);
    }

    void failuresToastAndRethrow() {
        server->setReply("GET", "/user/getInfo", FakeReply::fail(500, QStringLiteral("服务器繁忙")));
        QCOMPARE(awaitFailure<ApiException>(UserApi(*api).getCurrentUserInfo()), QStringLiteral("服务器繁忙"));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"服务器繁忙"});
    }
};

KIVO_TEST(TestUserApi)
#include "test_user_api.moc"
