#include "test_registry.h"

#include "models/channel/channel_invite_info.h"
#include "models/friend_session.h"
#include "models/sys/process.h"
#include "services/api_exception.h"

#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {
QJsonObject invitation() {
    return QJsonObject{{"id", "i1"},        {"channelId", "c1"},     {"channelSonId", "cs1"}, {"code", "ABC"},
                       {"userId", "u1"},    {"nickname", "n"},       {"headPortrait", ""},    {"channelName", "s"},
                       {"channelIcon", ""}, {"channelOnlineNum", 3}, {"channelNum", 12.0}};
}
} // namespace

class TestLocalRecords : public QObject {
    Q_OBJECT
private slots:
    void inviteInfoRoundTrip() {
        const auto info = ChannelInviteInfo::fromJson(invitation());
        QCOMPARE(info.channelNum, 12);
        QCOMPARE(info.toJson(), invitation());
    }

    void inviteInfoNeedsEveryKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: removed
        for (const auto &key : invitation().keys())
            QTest::newRow(qPrintable("missing " + key)) << key << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("count as text") << "channelNum" << QJsonValue("12");
        QTest::newRow("code as number") << "code" << QJsonValue(5);
    }
    void inviteInfoNeedsEveryKey() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject json = invitation();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        QVERIFY_THROWS_EXCEPTION(JsonError, ChannelInviteInfo::fromJson(json));
    }

    void countsDropTheirFraction() {
        QJsonObject json = invitation();
        json.insert("channelOnlineNum", 7.9);
        QCOMPARE(ChannelInviteInfo::fromJson(json).channelOnlineNum, 7);
    }

    void wrongKindsNameTheKey_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("count as text") << "invite"
                                       << "channelNum" << QJsonValue("12")
                                       << QStringLiteral("字段 channelNum 类型错误，应为数字");
        QTest::newRow("time left as text")
            << "process"
            << "timeLeft" << QJsonValue("90") << QStringLiteral("字段 timeLeft 类型错误，应为数字");
        QTest::newRow("remark as number")
            << "process"
            << "remark" << QJsonValue(1) << QStringLiteral("字段 remark 类型错误，应为文本");
        QTest::newRow("last message as number")
            << "session"
            << "lastMessage" << QJsonValue(1) << QStringLiteral("字段 lastMessage 类型错误，应为文本");
    }
    void wrongKindsNameTheKey() {
        QFETCH(QString, record);
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        QJsonObject json = record == "invite"    ? invitation()
                           : record == "process" ? QJsonObject{{"startTime", "2026-05-01T08:00:00"},
                                                               {"processIcon", "i"},
                                                               {"processDesc", "d"},
                                                               {"processType", "game"},
                                                               {"timeLeft", 90}}
                                                 : QJsonObject{};
        json.insert(key, value);
        try {
            if (record == "invite")
                ChannelInviteInfo::fromJson(json);
            else if (record == "process")
                Process::fromJson(json);
            else
                FriendSession::fromJson(json);
            QFAIL("no JsonError");
        } catch (const JsonError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void friendSessionKeepsEmptyTextApartFromNone() {
        const auto session = FriendSession::fromJson({{"lastMessage", ""}, {"picture", QJsonValue::Null}});
        QCOMPARE(session.lastMessage, std::optional<QString>(QString("")));
        QVERIFY(!session.picture);
    }

    void friendSessionJson() {
        const auto bare = FriendSession::fromJson({});
        QCOMPARE(bare.id, QString(""));
        QVERIFY(!bare.lastMessage && !bare.lastTime.isValid() && !bare.online);
        QCOMPARE(bare.toJson(), (QJsonObject{{"id", ""},
                                             {"type", ""},
                                             {"lastMessage", QJsonValue::Null},
                                             {"lastTime", QJsonValue::Null},
                                             {"userId", QJsonValue::Null},
                                             {"title", ""},
                                             {"picture", QJsonValue::Null},
                                             {"userNum", QJsonValue::Null},
                                             {"online", false}}));
        QVERIFY(!FriendSession::fromJson({{"lastTime", "yesterday"}}).lastTime.isValid());
        QVERIFY_THROWS_EXCEPTION(JsonError, FriendSession::fromJson({{"title", 3}}));
    }

    void processRecord() {
        const QJsonObject json{{"startTime", "2026-05-01T08:00:00"},
                               {"remark", QJsonValue::Null},
                               {"processIcon", "i"},
                               {"processDesc", "d"},
                               {"processType", "game"},
                               {"timeLeft", 90}};
        const auto process = Process::fromJson(json);
        QVERIFY(!process.remark);
        QCOMPARE(process.timeLeft, 90);
        QCOMPARE(process.toJson().value("timeLeft"), QJsonValue(90));
        QCOMPARE(process.toJson().keys().size(), 6);
        QJsonObject badTime = json;
        badTime.insert("startTime", "soon");
        QVERIFY_THROWS_EXCEPTION(JsonError, Process::fromJson(badTime));
        QVERIFY_THROWS_EXCEPTION(JsonError, ServerProcessInfo::fromJson({{"id", "1"}}));
    }
};

KIVO_TEST(TestLocalRecords)
#include "test_local_records.moc"
