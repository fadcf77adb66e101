#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/cloud/cloud_server_command_group_api.h"
#include "api/cloud/cloud_server_integration_like_api.h"
#include "api/cloud/cloud_server_setting_api.h"
#include "api/cloud/eggs_api.h"
#include "api/cloud/servers_api.h"
#include "services/api_exception.h"

#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The clients of one rented server's settings form and console commands, and ids in paths.
class TestCloudServerClients : public QObject, public ApiTestBed {
    Q_OBJECT

    static QJsonObject commandGroup() {
        return {{"name", "常用"},
                {"cloudServerCommands", QJsonArray{QJsonObject{{"command", "list"}, {"introduce", "在线玩家"}}}}};
    }

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    // An id is one path segment, whatever it holds.
    void idsTravelAsOneSegment_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("eggs") << "GET"
                              << "/eggs/getEggs/";
        QTest::newRow("like") << "POST"
                              << "/cloudServerIntegrationLike/doLike/";
        QTest::newRow("dislike") << "POST"
                                 << "/cloudServerIntegrationLike/doStep/";
        QTest::newRow("game config") << "GET"
                                     << "/cloudServerSetting/getGameConfig/";
        QTest::newRow("commands") << "GET"
                                  << "/cloudServerCommandGroup/getCommandTree/";
        QTest::newRow("deployed package") << "GET"
                                          << "/servers/getIntegrationPackage/";
    }
    void idsTravelAsOneSegment() {
        QFETCH(QString, method);
        QFETCH(QString, prefix);
        const bool package = prefix.startsWith("/servers");
        server->setReply(method, prefix + "*", package ? FakeReply::ok(QJsonObject{}) : FakeReply::ok(QJsonArray{}));
        const QString id = QStringLiteral("../a?b=%41#c");
        if (prefix.startsWith("/eggs"))
            await(EggsApi(*api).getEggs(id));
        else if (prefix.endsWith("doLike/"))
            await(CloudServerIntegrationLikeApi(*api).doLike(id));
        else if (prefix.endsWith("doStep/"))
            await(CloudServerIntegrationLikeApi(*api).doStep(id));
        else if (package)
            await(ServersApi(*api).getIntegrationPackage(id));
        else if (prefix.startsWith("/cloudServerSetting"))
            await(CloudServerSettingApi(*api).getGameConfig(id));
        else
            await(CloudServerCommandGroupApi(*api).getCommandTree(id));
        const RecordedRequest sent = server->requests().last();
        QCOMPARE(sent.path, prefix + id);
        QVERIFY(sent.query.isEmpty());
    }

    void deployedPackageMustBeAnObject() {
        server->setReply("GET", "/servers/getIntegrationPackage/s1",
                         FakeReply::ok(QJsonObject{{"packageType", "egg"}, {"eggId", 101}, {"nestId", 1}}));
        ServersApi servers(*api);
        const IntegrationPackage package = await(servers.getIntegrationPackage("s1"));
        QCOMPARE(package.packageType, QStringLiteral("egg"));
        QCOMPARE(package.eggId, std::optional<qint64>(101));
        QVERIFY(!package.cloudServerIntegration);
        server->setReply("GET", "/servers/getIntegrationPackage/s1", FakeReply::ok());
        QVERIFY_THROWS_EXCEPTION(PayloadError, await(servers.getIntegrationPackage("s1")));
        QVERIFY(toasts->toasts.isEmpty());
    }

    // The deployment package's and the mod pack's ids go only when given; an empty one still goes.
    void reinstallSendsOnlyTheGivenIds_data() {
        QTest::addColumn<QVariant>("eggId");
        QTest::addColumn<QVariant>("integrationId");
        QTest::addColumn<QJsonObject>("extra");
        QTest::newRow("neither") << QVariant() << QVariant() << QJsonObject{};
        QTest::newRow("egg") << QVariant("101") << QVariant() << QJsonObject{{"eggId", "101"}};
        QTest::newRow("empty egg") << QVariant("") << QVariant() << QJsonObject{{"eggId", ""}};
        QTest::newRow("mod pack") << QVariant() << QVariant("integration-3")
                                  << QJsonObject{{"integrationId", "integration-3"}};
        QTest::newRow("both, one empty") << QVariant("101") << QVariant("")
                                         << QJsonObject{{"eggId", "101"}, {"integrationId", ""}};
    }
    void reinstallSendsOnlyTheGivenIds() {
        QFETCH(QVariant, eggId);
        QFETCH(QVariant, integrationId);
        QFETCH(QJsonObject, extra);
        const auto given = [](const QVariant &v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        server->setReply("POST", "/servers/integrationPackageReinstall", FakeReply::ok());
        await(ServersApi(*api).integrationPackageReinstall("s1", "egg", given(eggId), given(integrationId)));
        QJsonObject expected{{"serverId", "s1"}, {"packageType", "egg"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            expected.insert(it.key(), it.value());
        QCOMPARE(server->lastRequest("/servers/integrationPackageReinstall")->json().toObject(), expected);
    }

    // Every failure of the form's two calls carries the call's prefix and keeps its kind.
    void gameConfigFailures_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error"); // after the prefix; empty: no failure
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("empty list") << FakeReply::ok(QJsonArray{}) << "" << false << QStringList{};
        QTest::newRow("no body") << FakeReply::ok() << "游戏配置的响应格式错误" << false << QStringList{};
        QTest::newRow("object") << FakeReply::ok(QJsonObject{}) << "游戏配置的响应格式错误" << false << QStringList{};
        QTest::newRow("group with object settings")
            << FakeReply::ok(QJsonArray{QJsonObject{{"settings", QJsonObject{}}}})
            << "字段 settings 类型错误，应为对象列表" << false << QStringList{};
        QTest::newRow("refused") << FakeReply::fail(500, "服务器繁忙") << "服务器繁忙" << true
                                 << QStringList{"服务器繁忙"};
        QTest::newRow("refused silently") << FakeReply::fail(501, "维护中") << "维护中" << true << QStringList{};
    }
    void gameConfigFailures() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        QFETCH(bool, refused);
        QFETCH(QStringList, toasts);
        server->setReply("GET", "/cloudServerSetting/getGameConfig/s1", reply);
        CloudServerSettingApi settings(*api);
        if (error.isEmpty()) {
            QVERIFY(await(settings.getGameConfig("s1")).isEmpty());
            return;
        }
        try {
            await(settings.getGameConfig("s1"));
            QFAIL("the call did not fail");
        } catch (const ApiException &e) {
            QVERIFY(refused);
            QCOMPARE(e.message(), "获取游戏配置失败: " + error);
            QCOMPARE(e.isSilent(), toasts.isEmpty());
        } catch (const PayloadError &e) {
            QVERIFY(!refused);
            QCOMPARE(errorText(e), "获取游戏配置失败: " + error);
        }
        QCOMPARE(this->toasts->texts(ToastType::error), toasts);
    }

    void savingTheFormSendsItAndPrefixesFailures() {
        const QJsonArray form{QJsonObject{
            {"groupId", "g"}, {"settings", QJsonArray{QJsonObject{{"id", "pvp"}, {"defaultValue", "true"}}}}}};
        server->setReply("POST", "/cloudServerSetting/saveGameConfig", FakeReply::ok());
        CloudServerSettingApi settings(*api);
        await(settings.saveGameConfig("s1", form));
        QCOMPARE(server->lastRequest("/cloudServerSetting/saveGameConfig")->json().toObject(),
                 (QJsonObject{{"serverId", "s1"}, {"formConfig", form}}));
        server->setReply("POST", "/cloudServerSetting/saveGameConfig", FakeReply::fail(500, "服务器繁忙"));
        try {
            await(settings.saveGameConfig("s1", form));
            QFAIL("the call did not fail");
        } catch (const ApiException &e) {
            QCOMPARE(e.message(), QStringLiteral("保存游戏配置失败: 服务器繁忙"));
        }
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"服务器繁忙"});
    }

    void commandTreeBodies_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("groups"); // -1: the call fails
        QTest::newRow("groups") << FakeReply::ok(QJsonArray{commandGroup(), commandGroup()}) << 2;
        QTest::newRow("empty list") << FakeReply::ok(QJsonArray{}) << 0;
        QTest::newRow("no body") << FakeReply::ok() << -1;
        QTest::newRow("false") << FakeReply::ok(false) << -1;
        QTest::newRow("group without commands")
            << FakeReply::ok(QJsonArray{commandGroup(), QJsonObject{{"name", "空"}}}) << -1;
    }
    void commandTreeBodies() {
        QFETCH(FakeReply, reply);
        QFETCH(int, groups);
        server->setReply("GET", "/cloudServerCommandGroup/getCommandTree/s1", reply);
        CloudServerCommandGroupApi commands(*api);
        if (groups < 0)
            QVERIFY_THROWS_EXCEPTION(JsonError, await(commands.getCommandTree("s1")));
        else
            QCOMPARE(await(commands.getCommandTree("s1")).size(), groups);
        QVERIFY(toasts->toasts.isEmpty());
    }
};

KIVO_TEST(TestCloudServerClients)
#include "test_cloud_server_clients.moc"
