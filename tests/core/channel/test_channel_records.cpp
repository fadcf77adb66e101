#include "test_registry.h"

#include "models/channel/channel.h"
#include "models/channel/channel_permission.h"
#include "models/channel/channel_role.h"
#include "services/api_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;

namespace {
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

class TestChannelRecords : public QObject {
    Q_OBJECT

private slots:
    void serverParses_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<qint64>("level");
        QTest::addColumn<int>("isExist"); // -1 none, 0 false, 1 true
        QTest::newRow("level truncates") << QByteArray(R"({"id":"1","level":3.9})") << false << qint64(3) << -1;
        QTest::newRow("negative level truncates toward zero")
            << QByteArray(R"({"id":"1","level":-2.7})") << false << qint64(-2) << -1;
        QTest::newRow("preview") << QByteArray(R"({"id":"1","isExist":false})") << false << qint64(-99) << 0;
        QTest::newRow("member") << QByteArray(R"({"id":"1","isExist":true,"level":null})") << false << qint64(-99) << 1;
        QTest::newRow("level as text fails") << QByteArray(R"({"id":"1","level":"3"})") << true << qint64(0) << -1;
        QTest::newRow("missing id fails") << QByteArray(R"({"name":"x"})") << true << qint64(0) << -1;
        QTest::newRow("numeric id fails") << QByteArray(R"({"id":1})") << true << qint64(0) << -1;
        QTest::newRow("group without channels fails")
            << QByteArray(R"({"id":"1","channelGroups":[{"id":"g","channelId":"1","name":"n"}]})") << true << qint64(0)
            << -1;
        QTest::newRow("group element not an object fails")
            << QByteArray(R"({"id":"1","channelGroups":[3]})") << true << qint64(0) << -1;
    }
    void serverParses() {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        QFETCH(qint64, level);
        QFETCH(int, isExist);
        const auto object = QJsonDocument::fromJson(json).object();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonError, Channel::fromJson(object));
            return;
        }
        const Channel c = Channel::fromJson(object);
        QCOMPARE(c.level.value_or(-99), level);
        QCOMPARE(c.isExist ? int(*c.isExist) : -1, isExist);
    }

    void serverRoundTripsWithAllKeys() {
        const auto object = parse(R"({"id":"7","name":"柯沃","defaultChannel":"c1","channelGroups":[
            {"id":"g1","channelId":"7","name":"闲聊","channelSons":[
              {"id":"c1","groupId":"g1","name":"大厅","type":"text","rtcUsers":["u1"],"lastMessage":"hi"},
              {"id":"c2","groupId":"g1","name":"语音","type":"voice"}]}]})");
        const Channel c = Channel::fromJson(object);
        QCOMPARE(c.channelGroups->at(0).channelSons.size(), 2);
        QCOMPARE(c.channelGroups->at(0).channelSons.at(1).rtcUsers, std::nullopt);
        const QJsonObject out = c.toJson();
        QCOMPARE(out.keys().size(), 12);
        QVERIFY(out.value("icon").isNull());
        QCOMPARE(Channel::fromJson(out).toJson(), out);
    }

    void hasAnyPower_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("held");
        const QStringList settings{"edit_channel", "edit_role", "repeal_invite"};
        QTest::newRow("server-wide: only repeal_invite held") << settings << "" << true;
        QTest::newRow("server-wide: false value not held") << QStringList{"delete_user"} << "" << false;
        QTest::newRow("server-wide: absent key not held") << QStringList{"edit_role"} << "" << false;
        QTest::newRow("channel without entry ignores server powers") << QStringList{"create_invite"} << "c1" << false;
        QTest::newRow("channel entry lacks the key") << QStringList{"create_invite"} << "c2" << false;
        QTest::newRow("channel entry holds it as false") << QStringList{"create_invite"} << "c3" << false;
        QTest::newRow("channel entry holds it") << QStringList{"add_message", "create_invite"} << "c4" << true;
        QTest::newRow("empty keys server-wide") << QStringList{} << "" << false;
        QTest::newRow("empty keys for a channel") << QStringList{} << "c4" << false;
    }
    void hasAnyPower() {
        QFETCH(QStringList, keys);
        QFETCH(QString, channel);
        QFETCH(bool, held);
        const auto permission = ChannelPermission::fromJson(parse(R"({
            "channelPowers":{"create_invite":true,"repeal_invite":true,"delete_user":false},
            "channelSonPowers":{"c2":{"add_message":true},"c3":{"create_invite":false},"c4":{"create_invite":true}}})"));
        QCOMPARE(permission.hasAnyPower(keys, channel), held);
    }

    void permissionRejectsNonBooleans_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("text power") << QByteArray(R"({"channelPowers":{"a":"true"},"channelSonPowers":{}})");
        QTest::newRow("missing channel map") << QByteArray(R"({"channelPowers":{}})");
        QTest::newRow("channel power number") << QByteArray(R"({"channelPowers":{},"channelSonPowers":{"c":{"a":1}}})");
    }
    void permissionRejectsNonBooleans() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(JsonError, ChannelPermission::fromJson(QJsonDocument::fromJson(json).object()));
    }

    void roleReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("colorType");
        QTest::addColumn<bool>("hasName");
        QTest::newRow("full")
            << QByteArray(
                   R"({"id":"r1","roleName":"管理","roleColor":"FF5500","roleMark":"custom","roleColorType":"gradient"})")
            << false << "gradient" << true;
        QTest::newRow("type missing") << QByteArray(R"({"id":"r1","roleName":"管理"})") << false << "single" << true;
        QTest::newRow("type null") << QByteArray(R"({"roleColorType":null,"roleName":null})") << false << "single"
                                   << false;
        QTest::newRow("name a number") << QByteArray(R"({"roleName":3})") << true << "" << false;
        QTest::newRow("type a bool") << QByteArray(R"({"roleColorType":true})") << true << "" << false;
    }
    void roleReads() {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonError, ChannelRole::fromJson(object));
            return;
        }
        const ChannelRole role = ChannelRole::fromJson(object);
        QTEST(role.roleColorType, "colorType");
        QTEST(role.roleName.has_value(), "hasName");
        QCOMPARE(ChannelRole::fromJson(role.toJson()), role);
    }
};

KIVO_TEST(TestChannelRecords)
#include "test_channel_records.moc"
