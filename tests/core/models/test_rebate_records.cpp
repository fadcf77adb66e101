#include "test_registry.h"

#include "models/user/user_badge.h"
#include "models/user/user_rebate_record.h"
#include "services/api_exception.h"

#include <QJsonObject>
#include <QTest>

using namespace kivo;

class TestRebateRecords : public QObject {
    Q_OBJECT

    static QJsonObject record() {
        return {{"userId", "20001"},      {"nickname", "n"},     {"headPortrait", ""},
                {"nicknameCode", "2001"}, {"useType", "server"}, {"createTime", "2024-03-05T08:00:00"}};
    }

private slots:
    void lenientNumbers_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QJsonValue(0.05) << 0.05;
        QTest::newRow("text") << QJsonValue("0.1") << 0.1;
        QTest::newRow("bad text") << QJsonValue("abc") << 0.0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0.0;
        QTest::newRow("bool") << QJsonValue(true) << 0.0;
    }
    void lenientNumbers() {
        QFETCH(QJsonValue, value);
        QFETCH(double, expected);
        QJsonObject json = record();
        if (!value.isUndefined()) {
            json.insert("inviteRatio", value);
            json.insert("rebateAmount", value);
        }
        const auto parsed = UserRebateRecord::fromJson(json);
        QCOMPARE(parsed.inviteRatio, expected);
        QCOMPARE(parsed.rebateAmount, expected);
        QCOMPARE(UserRebateRecord::fromJson(parsed.toJson()), parsed);
    }

    void requiredTexts() {
        for (const char *key : {"userId", "nickname", "headPortrait", "nicknameCode", "useType", "createTime"}) {
            QJsonObject json = record();
            json.remove(QString::fromLatin1(key));
            QVERIFY_THROWS_EXCEPTION(JsonError, UserRebateRecord::fromJson(json));
        }
    }

    void badgeRoundTrip() {
        const QJsonObject json{{"id", "1"},    {"badgeId", "b"},
                               {"isEquip", 1}, {"createTime", "2024-03-05T08:00:00"},
                               {"title", "t"}, {"link", "http://127.0.0.1/b.png"}};
        const UserBadge badge = UserBadge::fromJson(json);
        QVERIFY(badge.equipped());
        QVERIFY(!badge.introduction);
        QCOMPARE(UserBadge::fromJson(badge.toJson()), badge);
        QJsonObject wrong = json;
        wrong.insert("isEquip", "1");
        QVERIFY_THROWS_EXCEPTION(JsonError, UserBadge::fromJson(wrong));
    }
};

KIVO_TEST(TestRebateRecords)
#include "test_rebate_records.moc"
