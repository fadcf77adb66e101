#include "test_registry.h"

#include "models/channel/channel_info.h"
#include "models/channel/channel_invite.h"
#include "models/channel/channel_invite_info.h"
#include "models/channel/channel_son.h"
#include "models/channel/join_channel_result.h"
#include "services/api_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {
QJsonObject parse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

const QByteArray kInfoBase = R"({"name":"柯沃","isPublic":true,"colorPresets":[]})";

QJsonObject withKeys(const QByteArray &base, const QByteArray &extra) {
    QJsonObject o = parse(base);
    const QJsonObject more = parse(extra);
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

QJsonObject without(const QByteArray &base, const QString &key) {
    QJsonObject o = parse(base);
    o.remove(key);
    return o;
}

// Parses the named record and returns a short text of what it read.
QString readRecord(const QString &record, const QJsonObject &o) {
    if (record == "info") {
        const auto i = ChannelInfo::fromJson(o);
        return QStringLiteral("%1|%2|%3").arg(i.defaultChannel, i.defaultWelcomeChannel).arg(i.level.value_or(-1));
    }
    if (record == "detail") {
        const auto s = channel_son::ChannelSon::fromJson(o);
        return QStringLiteral("%1|%2|%3").arg(s.name, s.description.value_or("<null>")).arg(s.isExist);
    }
    if (record == "listItem")
        return ChannelSonListItem::fromJson(o).type;
    if (record == "assistance") {
        const auto a = ChannelSonAssistance::fromJson(o);
        return QStringLiteral("%1|%2").arg(a.maxNum).arg(a.description.value_or("<null>"));
    }
    if (record == "join") {
        const auto j = JoinChannelResult::fromJson(o);
        return QStringLiteral("%1/%2|%3").arg(j.id, j.defaultChannel, j.icon.value_or("<null>"));
    }
    if (record == "invite") {
        const auto i = ChannelInvite::fromJson(o);
        return QStringLiteral("%1|%2|%3")
            .arg(i.acceptNum)
            .arg(i.expireTime.date().year())
            .arg(i.nickname.value_or("<null>"));
    }
    const auto i = ChannelInviteInfo::fromJson(o);
    return QStringLiteral("%1/%2").arg(i.channelOnlineNum).arg(i.channelNum);
}

const QByteArray kDetail =
    R"({"id":"c1","channelId":"s1","groupId":"g1","name":"大厅","type":"text","maxNum":5,"channelName":"柯沃","defaultWelcomeChannel":"c0","isExist":false,"inviteId":"10086"})";
const QByteArray kAssistance = R"({"id":"c1","channelId":"s1","groupId":"g1","name":"大厅","type":"voice","maxNum":8})";
const QByteArray kJoin = R"({"id":"s1","channelSonId":"c2","defaultChannel":"c1","name":"柯沃","isJoin":true})";
const QByteArray kInvite =
    R"({"id":"i1","channelId":"s1","code":"AB12","expireTime":"2031-05-01T10:00:00","acceptNum":4.0,"disabled":false,"createTime":"2030-05-01T10:00:00","userId":"u1"})";
const QByteArray kInviteInfo =
    R"({"id":"i1","channelId":"s1","channelSonId":"c1","code":"AB","userId":"u1","nickname":"n","headPortrait":"h","channelName":"柯沃","channelIcon":"i","channelOnlineNum":3.0,"channelNum":12})";
} // namespace

class TestChannelDetailRecords : public QObject {
    Q_OBJECT

private slots:
    void readers_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("read"); // empty: the parse fails
        QTest::newRow("info: numeric default channels become text")
            << "info" << withKeys(kInfoBase, R"({"defaultChannel":30001,"defaultWelcomeChannel":"c9"})")
            << "30001|c9|-1";
        QTest::newRow("info: missing or null default channels are empty")
            << "info" << withKeys(kInfoBase, R"({"defaultWelcomeChannel":null})") << "||-1";
        QTest::newRow("info: level truncates") << "info" << withKeys(kInfoBase, R"({"level":3.9})") << "||3";
        QTest::newRow("info: without colour presets fails") << "info" << parse(R"({"name":"x","isPublic":true})") << "";
        QTest::newRow("info: without isPublic fails") << "info" << parse(R"({"name":"x","colorPresets":[]})") << "";
        QTest::newRow("info: a colour that is no text fails")
            << "info" << withKeys(kInfoBase, "{\"backgroundColor\":[\"#fff\",3]}") << "";
        QTest::newRow("info: bad createTime fails") << "info" << withKeys(kInfoBase, R"({"createTime":"soon"})") << "";
        QTest::newRow("detail: reads") << "detail" << parse(kDetail) << "大厅|<null>|0";
        QTest::newRow("detail: real maxNum fails") << "detail" << withKeys(kDetail, R"({"maxNum":2.5})") << "";
        QTest::newRow("detail: missing inviteId fails") << "detail" << without(kDetail, "inviteId") << "";
        QTest::newRow("detail: isExist as text fails") << "detail" << withKeys(kDetail, R"({"isExist":"true"})") << "";
        QTest::newRow("list item: reads") << "listItem" << parse(R"({"id":"1","name":"a","type":"text"})") << "text";
        QTest::newRow("list item: without type fails") << "listItem" << parse(R"({"id":"1","name":"a"})") << "";
        QTest::newRow("assistance: description optional") << "assistance" << parse(kAssistance) << "8|<null>";
        QTest::newRow("assistance: without maxNum fails")
            << "assistance" << parse(R"({"id":"c1","channelId":"s1","groupId":"g1","name":"n","type":"text"})") << "";
        QTest::newRow("join: icon optional") << "join" << parse(kJoin) << "s1/c1|<null>";
        QTest::newRow("join: without isJoin fails")
            << "join" << parse(R"({"id":"s1","channelSonId":"c2","defaultChannel":"c1","name":"n"})") << "";
        QTest::newRow("invite: reads") << "invite" << parse(kInvite) << "4|2031|<null>";
        QTest::newRow("invite: unparsable time fails") << "invite" << withKeys(kInvite, R"({"expireTime":"x"})") << "";
        QTest::newRow("invite info: whole counts") << "inviteInfo" << parse(kInviteInfo) << "3/12";
        QTest::newRow("invite info: without headPortrait fails")
            << "inviteInfo" << without(kInviteInfo, "headPortrait") << "";
        QTest::newRow("invite info: null nickname fails")
            << "inviteInfo" << withKeys(kInviteInfo, R"({"nickname":null})") << "";
    }
    void readers() {
        QFETCH(QString, record);
        QFETCH(QJsonObject, json);
        QFETCH(QString, read);
        if (read.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(JsonError, readRecord(record, json));
            return;
        }
        QCOMPARE(readRecord(record, json), read);
    }

    void infoCreateTime() {
        const QDateTime before = QDateTime::currentDateTime();
        const auto info = ChannelInfo::fromJson(parse(kInfoBase));
        QVERIFY(info.createTime >= before.addSecs(-1) && info.createTime <= QDateTime::currentDateTime());
        const auto given = ChannelInfo::fromJson(withKeys(kInfoBase, R"({"createTime":"2024-03-05T06:07:08"})"));
        QCOMPARE(given.createTime, QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8)));
        const QJsonObject out = given.toJson();
        QCOMPARE(out.size(), 18);
        QCOMPARE(ChannelInfo::fromJson(out).toJson(), out);
    }

    void colorPresetColours_data() {
        QTest::addColumn<QByteArray>("color");
        QTest::addColumn<QStringList>("colours");
        QTest::newRow("text split at commas, trimmed")
            << QByteArray("\"#111111, #222222\"") << QStringList{"#111111", "#222222"};
        QTest::newRow("list of texts") << QByteArray("[\"#1\",\"#2\"]") << QStringList{"#1", "#2"};
        QTest::newRow("list of numbers") << QByteArray(R"([1,22])") << QStringList{"1", "22"};
        QTest::newRow("single number") << QByteArray("7") << QStringList{};
        QTest::newRow("null") << QByteArray("null") << QStringList{};
    }
    void colorPresetColours() {
        QFETCH(QByteArray, color);
        QFETCH(QStringList, colours);
        const auto preset =
            ColorPreset::fromJson(parse("{\"id\":\"p\",\"fontColor\":\"#fff\",\"color\":" + color + "}"));
        QCOMPARE(preset.color, colours);
    }

    void inviteContent_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<qint64>("members");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("joined");
        QTest::newRow("count as text") << R"({"channelUserNum":"12","inviteCode":"AB"})" << qint64(12) << false
                                       << false;
        QTest::newRow("count not a number")
            << R"({"channelUserNum":"abc","isJoin":true})" << qint64(0) << false << true;
        QTest::newRow("past expiry") << R"({"channelUserNum":3,"expireTime":"2001-01-01T00:00:00"})" << qint64(3)
                                     << true << false;
        QTest::newRow("unparsable expiry never expires") << R"({"expireTime":"later"})" << qint64(0) << false << false;
        QTest::newRow("not JSON") << "channel" << qint64(0) << false << false;
    }
    void inviteContent() {
        QFETCH(QString, content);
        QFETCH(qint64, members);
        QFETCH(bool, expired);
        QFETCH(bool, joined);
        const auto c = ChannelInviteContent::fromContent(content);
        QCOMPARE(c.channelUserNum, members);
        QCOMPARE(c.isExpired(QDateTime::currentDateTime()), expired);
        QCOMPARE(c.isJoin, joined);
    }
};

KIVO_TEST(TestChannelDetailRecords)
#include "test_channel_detail_records.moc"
