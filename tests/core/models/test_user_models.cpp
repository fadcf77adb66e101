#include "test_registry.h"

#include "models/user.h"
#include "models/user/user_info_response.h"
#include "models/user/user_search_result.h"
#include "models/user/user_son_user.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {
QJsonObject userModelsParse(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

QJsonObject fullUser() {
    return userModelsParse(
        R"({"id":"7","phone":"13800000000","nickname":"n","nicknameCode":"0007","headPortrait":"h.png",
        "background":"b.png","introduction":"i","state":"1","inviteCode":"K7",
        "createTime":"2026-01-05T10:00:00","updateTime":"2026-02-01T08:30:00","isOnline":true})");
}
} // namespace

class TestUserModels : public QObject {
    Q_OBJECT
private slots:
    void userRoundTrip() {
        const auto user = User::fromJson(fullUser());
        QCOMPARE(user.id, QStringLiteral("7"));
        QCOMPARE(user.nicknameCode, QStringLiteral("0007"));
        QCOMPARE(user.createTime, QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
        QVERIFY(user.isOnline);
        const auto json = user.toJson();
        QCOMPARE(json.keys().size(), 12);
        QCOMPARE(User::fromJson(json), user);
    }

    void missingKeysTakeDefaults() {
        const auto before = QDateTime::currentDateTime();
        const auto user = User::fromJson(userModelsParse(R"({"id":"7","isOnline":null})"));
        const auto after = QDateTime::currentDateTime();
        QCOMPARE(user.nickname, QString());
        QVERIFY(!user.isOnline);
        QVERIFY(user.createTime >= before && user.createTime <= after);
        QVERIFY(user.updateTime >= before && user.updateTime <= after);
    }

    void wrongKindsFail_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("numeric id") << QByteArray(R"({"id":10001})");
        QTest::newRow("numeric phone") << QByteArray(R"({"id":"1","phone":138})");
        QTest::newRow("isOnline as text") << QByteArray(R"({"id":"1","isOnline":"true"})");
        QTest::newRow("time not ISO") << QByteArray(R"({"id":"1","createTime":"yesterday"})");
        QTest::newRow("time as number") << QByteArray(R"({"id":"1","updateTime":1700000000})");
    }
    void wrongKindsFail() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonError, User::fromJson(QJsonDocument::fromJson(json).object()));
    }

    void searchResultWritesOnlyWhatItHas() {
        const auto result =
            UserSearchResult::fromJson(userModelsParse(R"({"id":"1","nickname":"n","headPortrait":null})"));
        QVERIFY(!result.headPortrait);
        QCOMPARE(result.toJson(), userModelsParse(R"({"id":"1","nickname":"n"})"));
        const auto full =
            userModelsParse(R"({"id":"1","nickname":"n","nicknameCode":"c","headPortrait":"h","background":"b"})");
        QCOMPARE(UserSearchResult::fromJson(full).toJson(), full);
    }

    void searchResultRequiresIdAndNickname_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no nickname") << QByteArray(R"({"id":"1"})");
        QTest::newRow("null id") << QByteArray(R"({"id":null,"nickname":"n"})");
        QTest::newRow("numeric id") << QByteArray(R"({"id":1,"nickname":"n"})");
        QTest::newRow("numeric optional") << QByteArray(R"({"id":"1","nickname":"n","background":3})");
    }
    void searchResultRequiresIdAndNickname() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonError, UserSearchResult::fromJson(QJsonDocument::fromJson(json).object()));
    }

    void sonUserRebateIsLenient_data() {
        QTest::addColumn<QJsonValue>("rebate");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QJsonValue(12.5) << 12.5;
        QTest::newRow("numeric text") << QJsonValue("3.25") << 3.25;
        QTest::newRow("other text") << QJsonValue("abc") << 0.0;
        QTest::newRow("bool") << QJsonValue(true) << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
    }
    void sonUserRebateIsLenient() {
        QFETCH(QJsonValue, rebate);
        QFETCH(double, expected);
        auto json = userModelsParse(
            R"({"id":"1","nickname":"n","nicknameCode":"c","headPortrait":"","createTime":"2026-01-01T00:00:00"})");
        if (!rebate.isUndefined())
            json.insert("totalRebate", rebate);
        const auto user = UserSonUser::fromJson(json);
        QCOMPARE(user.totalRebate, expected);
        QCOMPARE(user.toJson().value("totalRebate").toDouble(), expected);
    }

    void sonUserRequiresItsTexts() {
        QVERIFY_THROWS_EXCEPTION(JsonError, UserSonUser::fromJson(userModelsParse(
                                                R"({"id":"1","nickname":"n","nicknameCode":"c","createTime":"t"})")));
    }

    void infoResponse_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasProcess");
        QTest::newRow("complete")
            << QByteArray(
                   R"({"userInfo":{"id":"1"},"badgeList":[{"id":"b","badgeId":"k","isEquip":1,"createTime":"2024-03-05T08:00:00","title":"t","link":""}],"channelRoles":[{"roleName":"r"}],"process":{"startTime":"2024-03-05T08:00:00","processIcon":"","processDesc":"d","processType":"game","timeLeft":1000}})")
            << true << true;
        QTest::newRow("badge without title")
            << QByteArray(
                   R"({"userInfo":{"id":"1"},"badgeList":[{"id":"b","badgeId":"k","isEquip":1,"createTime":"2024-03-05T08:00:00","link":""}],"channelRoles":[]})")
            << false << false;
        QTest::newRow("process without type")
            << QByteArray(
                   R"({"userInfo":{"id":"1"},"badgeList":[],"channelRoles":[],"process":{"startTime":"2024-03-05T08:00:00","processIcon":"","processDesc":"d","timeLeft":1}})")
            << false << false;
        QTest::newRow("null process")
            << QByteArray(R"({"userInfo":{"id":"1"},"badgeList":[],"channelRoles":[],"process":null})") << true
            << false;
        QTest::newRow("no process") << QByteArray(R"({"userInfo":{"id":"1"},"badgeList":[],"channelRoles":[]})") << true
                                    << false;
        QTest::newRow("no userInfo") << QByteArray(R"({"badgeList":[],"channelRoles":[]})") << false << false;
        QTest::newRow("no badgeList") << QByteArray(R"({"userInfo":{"id":"1"},"channelRoles":[]})") << false << false;
        QTest::newRow("roles not list") << QByteArray(R"({"userInfo":{"id":"1"},"badgeList":[],"channelRoles":{}})")
                                        << false << false;
        QTest::newRow("bad user") << QByteArray(R"({"userInfo":{"id":1},"badgeList":[],"channelRoles":[]})") << false
                                  << false;
    }
    void infoResponse() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(bool, hasProcess);
        const auto object = QJsonDocument::fromJson(json).object();
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(JsonError, UserInfoResponse::fromJson(object));
            return;
        }
        const auto response = UserInfoResponse::fromJson(object);
        QCOMPARE(response.userInfo.id, QStringLiteral("1"));
        QCOMPARE(response.process.has_value(), hasProcess);
        QCOMPARE(response.toJson().keys(), (QStringList{"badgeList", "channelRoles", "process", "userInfo"}));
    }
};

KIVO_TEST(TestUserModels)
#include "test_user_models.moc"
