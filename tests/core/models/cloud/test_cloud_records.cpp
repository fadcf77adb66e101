#include "test_registry.h"

#include "models/cloud/cloud_server_command_group.h"
#include "models/cloud/egg.h"
#include "models/cloud/game.h"
#include "models/cloud/game_config_group.h"
#include "models/cloud/integration.h"
#include "models/cloud/integration_package.h"
#include "models/cloud/processor_node.h"
#include "models/cloud/server_cycle.h"
#include "models/cloud/server_package.h"
#include "models/cloud/server_type.h"
#include "models/cloud/user_coupon.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QTest>
#include <functional>

using namespace kivo;
using namespace kivo::cloud;

namespace {
// Reads one record, throwing what its reader throws.
struct CloudRecordReader {
    std::function<void(const QJsonObject &)> read;
};
} // namespace

Q_DECLARE_METATYPE(CloudRecordReader)

// The catalogue, mod-pack, coupon, game-settings and command records of rented servers.
class TestCloudRecords : public QObject {
    Q_OBJECT

    static QJsonObject package() {
        return {{"id", "pkg-1"}, {"title", "入门"}, {"cpuModel", "EPYC"}, {"cpu", 200},  {"memory", 4096},
                {"disk", 20480}, {"port", 2},       {"proposal", "两人"}, {"nodeId", 1}, {"nestId", 1}};
    }
    static QJsonObject cycle() {
        return {{"id", "cycle-forever"},      {"name", "永久"},       {"unit", "永久"},
                {"discount", "0.85"},         {"day", 36500},         {"state", 1},
                {"createTime", QJsonValue()}, {"updateTime", "2024"}, {"createUser", "admin"},
                {"updateUser", QJsonValue()}};
    }
    static QJsonObject integration() {
        return {{"id", "integration-1"},
                {"integrationName", "空岛"},
                {"introduction", "i"},
                {"gameVersion", "1.20"},
                {"core", "paper"},
                {"isTest", "true"},
                {"like", 3},
                {"step", 0},
                {"createTime", "2024"},
                {"headPortrait", "http://127.0.0.1/a.png"}};
    }
    static QJsonObject coupon() {
        return {{"id", "c1"},
                {"validEnd", "2025-01-01 00:00:00"},
                {"createTime", "2024"},
                {"title", "新人券"},
                {"condition", "nothing"},
                {"discountAmount", "5.00"}};
    }
    static QJsonObject setting() {
        return {{"id", "max-players"},
                {"title", "人数"},
                {"component", "select"},
                {"defaultValue", 20},
                {"rules", QJsonObject{{"integer", true}, {"max_value", 100}}},
                {"options", QJsonArray{QJsonObject{{"key", "20"}, {"value", "二十"}}}}};
    }
    static QJsonObject with(QJsonObject json, const QString &key, const QJsonValue &value) {
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        return json;
    }

private slots:
    // Written back and read again, every record is the same; a whole double counts as an integer.
    void recordsReadTheirOwnJson() {
        const Game game = Game::fromJson({{"id", 1.0}, {"name", "mc"}, {"description", "方块世界"}, {"image", ""}});
        QCOMPARE(game.id, 1);
        QCOMPARE(Game::fromJson(game.toJson()), game);
        const Egg egg = Egg::fromJson(
            {{"id", 101}, {"author", "a"}, {"name", "原版"}, {"description", "<b>x</b>"}, {"background", ""}});
        QCOMPARE(Egg::fromJson(egg.toJson()), egg);
        const ProcessorNode node = ProcessorNode::fromJson({{"id", 2}, {"name", "华东"}});
        QCOMPARE(ProcessorNode::fromJson(node.toJson()), node);
        const Integration pack = Integration::fromJson(integration());
        QVERIFY(!pack.nicknameCode);
        QCOMPARE(Integration::fromJson(pack.toJson()), pack);
        const UserCoupon held = UserCoupon::fromJson(coupon());
        QVERIFY(!held.useRules);
        QCOMPARE(UserCoupon::fromJson(held.toJson()), held);
        const ServerPackage full =
            ServerPackage::fromJson(with(with(package(), "db", 2), "createTime", "2024-01-01T00:00:00"));
        QCOMPARE(ServerPackage::fromJson(full.toJson()), full);
        const CloudServerCommandGroup group = CloudServerCommandGroup::fromJson(
            {{"name", "常用"},
             {"cloudServerCommands", QJsonArray{QJsonObject{{"command", "list"}, {"introduce", "在线玩家"}}}}});
        QCOMPARE(group.cloudServerCommands.size(), 1);
        QCOMPARE(CloudServerCommandGroup::fromJson(group.toJson()), group);
        const GameConfigGroup form =
            GameConfigGroup::fromJson({{"groupId", "g"}, {"groupName", "基础"}, {"settings", QJsonArray{setting()}}});
        QCOMPARE(form.settings.first().defaultValue, QStringLiteral("20"));
        QCOMPARE(GameConfigGroup::fromJson(form.toJson()), form);
        QCOMPARE(ServerType::values(), (QList<ServerType>{{"egg", "官方部署包"}, {"integration", "整合包"}}));
    }

    void strictKeysFailTheRecord_data() {
        QTest::addColumn<CloudRecordReader>("reader");
        QTest::addColumn<QJsonObject>("json");
        const CloudRecordReader readPackage{[](const QJsonObject &j) { ServerPackage::fromJson(j); }};
        const CloudRecordReader readCycle{[](const QJsonObject &j) { ServerCycle::fromJson(j); }};
        const CloudRecordReader readPack{[](const QJsonObject &j) { Integration::fromJson(j); }};
        const CloudRecordReader readInstalled{[](const QJsonObject &j) { CloudServerIntegration::fromJson(j); }};
        const CloudRecordReader readDeployed{[](const QJsonObject &j) { IntegrationPackage::fromJson(j); }};
        const CloudRecordReader readSetting{[](const QJsonObject &j) { GameConfigSetting::fromJson(j); }};
        const CloudRecordReader readGroup{[](const QJsonObject &j) { GameConfigGroup::fromJson(j); }};
        const CloudRecordReader readCoupon{[](const QJsonObject &j) { UserCoupon::fromJson(j); }};
        const CloudRecordReader readCommands{[](const QJsonObject &j) { CloudServerCommandGroup::fromJson(j); }};
        const QJsonValue missing(QJsonValue::Undefined);
        QTest::newRow("package id is a number") << readPackage << with(package(), "id", 7);
        QTest::newRow("package cpu 2.5") << readPackage << with(package(), "cpu", 2.5);
        QTest::newRow("package without proposal") << readPackage << with(package(), "proposal", missing);
        QTest::newRow("package db as text") << readPackage << with(package(), "db", "2");
        QTest::newRow("cycle without day") << readCycle << with(cycle(), "day", missing);
        QTest::newRow("cycle state 2.5") << readCycle << with(cycle(), "state", 2.5);
        QTest::newRow("cycle deletedAt a number") << readCycle << with(cycle(), "deletedAt", 0);
        QTest::newRow("cycle discount a number") << readCycle << with(cycle(), "discount", 0.85);
        QTest::newRow("game id as text") << CloudRecordReader{[](const QJsonObject &j) {
            Game::fromJson(j);
        }} << QJsonObject{{"id", "1"}, {"name", "n"}, {"description", "d"}, {"image", ""}};
        QTest::newRow("egg without background")
            << CloudRecordReader{[](const QJsonObject &j) { Egg::fromJson(j); }}
            << QJsonObject{{"id", 1}, {"author", "a"}, {"name", "n"}, {"description", "d"}};
        QTest::newRow("node id 2.5") << CloudRecordReader{[](const QJsonObject &j) { ProcessorNode::fromJson(j); }}
                                     << QJsonObject{{"id", 2.5}, {"name", "n"}};
        QTest::newRow("mod pack like as text") << readPack << with(integration(), "like", "3");
        QTest::newRow("mod pack without avatar") << readPack << with(integration(), "headPortrait", missing);
        QTest::newRow("installed pack like as text") << readInstalled << QJsonObject{{"like", "3"}};
        QTest::newRow("like record flag as number")
            << readDeployed << QJsonObject{{"myLikeRecord", QJsonObject{{"isLike", 1}}}};
        QTest::newRow("deployed pack as list") << readDeployed << QJsonObject{{"cloudServerIntegration", QJsonArray{}}};
        QTest::newRow("deployed egg id as text") << readDeployed << QJsonObject{{"eggId", "101"}};
        QTest::newRow("rules max as text") << readSetting << with(setting(), "rules", QJsonObject{{"max_value", "9"}});
        QTest::newRow("rules as list") << readSetting << with(setting(), "rules", QJsonArray{});
        QTest::newRow("options as object") << readSetting << with(setting(), "options", QJsonObject{});
        QTest::newRow("option key a number")
            << readSetting << with(setting(), "options", QJsonArray{QJsonObject{{"key", 1}}});
        QTest::newRow("setting title a number") << readSetting << with(setting(), "title", 1);
        QTest::newRow("settings as object") << readGroup << QJsonObject{{"settings", QJsonObject{}}};
        QTest::newRow("coupon without condition") << readCoupon << with(coupon(), "condition", missing);
        QTest::newRow("coupon amount a number") << readCoupon << with(coupon(), "discountAmount", 5);
        QTest::newRow("group without commands") << readCommands << QJsonObject{{"name", "常用"}};
        QTest::newRow("command without introduce")
            << readCommands
            << QJsonObject{{"name", "常用"}, {"cloudServerCommands", QJsonArray{QJsonObject{{"command", "list"}}}}};
    }
    void strictKeysFailTheRecord() {
        QFETCH(CloudRecordReader, reader);
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(JsonError, reader.read(json));
    }

    void packageDefaultsAndNulls() {
        const ServerPackage plan = ServerPackage::fromJson(package());
        QCOMPARE(plan.io, 0);
        QCOMPARE(plan.sort, 0);
        QCOMPARE(plan.state, 0);
        QVERIFY(!plan.db);
        QVERIFY(!plan.backups);
        const QJsonObject json = plan.toJson();
        QCOMPARE(json.size(), 17);
        for (const char *key : {"db", "backups", "createTime", "updateTime"})
            QVERIFY2(json.value(key).isNull(), key);
        QCOMPARE(json.value("io"), QJsonValue(0));
        QCOMPARE(ServerCycle::fromJson(cycle()).unit, QStringLiteral("永久"));
    }

    void deployedPackageOfAnEmptyReply() {
        const IntegrationPackage empty = IntegrationPackage::fromJson({});
        QCOMPARE(empty.packageType, QString());
        QVERIFY(!empty.cloudServerIntegration);
        QVERIFY(!empty.eggId);
        QCOMPARE(empty.image, QString());
        QCOMPARE(empty.nestId, 0);
        QVERIFY(!empty.integrationId);
        QCOMPARE(empty.myLikeRecord, LikeRecord());
        QCOMPARE(empty.toJson(),
                 (QJsonObject{
                     {"packageType", ""},
                     {"image", ""},
                     {"nestId", 0},
                     {"myLikeRecord", QJsonObject{{"like", 0}, {"isLike", false}, {"step", 0}, {"isStep", false}}}}));

        const IntegrationPackage full = IntegrationPackage::fromJson(
            {{"packageType", "integration"},
             {"cloudServerIntegration",
              QJsonObject{{"id", "integration-1"}, {"like", QJsonValue()}, {"serverUrl", "u"}}},
             {"eggId", 102},
             {"nestId", 1},
             {"integrationId", "integration-1"},
             {"myLikeRecord", QJsonObject{{"like", 4}, {"isLike", true}}}});
        QCOMPARE(full.cloudServerIntegration->like, 0);
        QCOMPARE(full.cloudServerIntegration->serverUrl, QStringLiteral("u"));
        QCOMPARE(full.eggId, std::optional<qint64>(102));
        QCOMPARE(full.myLikeRecord.like, 4);
        QVERIFY(full.myLikeRecord.isLike);
        const QJsonObject json = full.toJson();
        for (const char *key : {"cloudServerIntegration", "eggId", "integrationId"})
            QVERIFY2(json.contains(key), key);
        QCOMPARE(IntegrationPackage::fromJson(json), full);
    }

    void settingValueIsAnyJsonValuesText_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("false") << QJsonValue(false) << "false";
        QTest::newRow("true") << QJsonValue(true) << "true";
        QTest::newRow("integer") << QJsonValue(25) << "25";
        QTest::newRow("decimal") << QJsonValue(0.5) << "0.5";
        QTest::newRow("text") << QJsonValue("survival") << "survival";
        QTest::newRow("null") << QJsonValue() << "";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
    }
    void settingValueIsAnyJsonValuesText() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(GameConfigSetting::fromJson(with(setting(), "defaultValue", value)).defaultValue, text);
    }

    void settingWithoutRulesAndOptionsWritesNulls() {
        const GameConfigSetting bare = GameConfigSetting::fromJson({{"id", "motd"}, {"component", "input"}});
        QVERIFY(!bare.rules);
        QVERIFY(!bare.options);
        const QJsonObject json = bare.toJson();
        QCOMPARE(json.keys(), QStringList({"component", "defaultValue", "desc", "id", "options", "rules", "title"}));
        QVERIFY(json.value("rules").isNull());
        QVERIFY(json.value("options").isNull());

        const GameConfigRules rules = GameConfigRules::fromJson({{"max_value", 10}});
        QCOMPARE(rules.max_value, std::optional<qint64>(10));
        QVERIFY(!rules.required && !rules.integer && !rules.min_value && !rules.url && !rules.regex);
        QCOMPARE(rules.toJson(), (QJsonObject{{"required", QJsonValue()},
                                              {"integer", QJsonValue()},
                                              {"max_value", 10},
                                              {"min_value", QJsonValue()},
                                              {"url", QJsonValue()},
                                              {"regex", QJsonValue()}}));
        QVERIFY(GameConfigGroup::fromJson({{"settings", QJsonValue()}}).settings.isEmpty());
    }
};

KIVO_TEST(TestCloudRecords)
#include "test_cloud_records.moc"
