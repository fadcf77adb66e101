#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/cloud/cloud_server_command_group_api.h"
#include "api/cloud/cloud_server_cycle_api.h"
#include "api/cloud/cloud_server_integration_api.h"
#include "api/cloud/cloud_server_integration_like_api.h"
#include "api/cloud/cloud_server_order_api.h"
#include "api/cloud/cloud_server_setting_api.h"
#include "api/cloud/eggs_api.h"
#include "api/cloud/nests_api.h"
#include "api/cloud/nodes_api.h"
#include "api/cloud/packages_api.h"
#include "api/cloud/servers_api.h"
#include "api/cloud/user_coupon_api.h"
#include "models/cloud/server_type.h"
#include "services/api_exception.h"
#include "services/websocket_service.h"
#include "utils/type_converter.h"

#include <QTest>
#include <algorithm>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The cloud shop's clients against the development server: its demo catalogue reads through the strict
// records, a purchase is priced, ordered and paid, and a server's package and game settings round-trip.
class TestCloudShopClients : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;

    QString baseUrl() const { return origin + "/api"; }

    // A monthly purchase of the game's first plan on its first purchase node, without a coupon.
    static ServerPurchaseForm purchaseOf(ApiService &api) {
        const QList<Egg> eggs = await(EggsApi(api).getEggs("1"));
        const QList<ProcessorNode> nodes = await(NodesApi(api).getNodes(false));
        const QList<ServerPackage> plans = await(PackagesApi(api).getPackages("1", nodes.first().id));
        const QList<ServerCycle> cycles = await(CloudServerCycleApi(api).getCycleList());
        const auto cycle =
            std::find_if(cycles.begin(), cycles.end(), [](const ServerCycle &c) { return c.unit != "永久"; });
        ServerPurchaseForm form;
        form.nestId = "1";
        form.serverName = "柯沃测试服";
        form.serverPackageId = plans.first().id;
        form.packageType = ServerType::egg().typeKey;
        form.eggId = QString::number(eggs.first().id);
        form.serverCycleId = cycle->id;
        return form;
    }
    static double priceOf(const QJsonValue &price) { return TypeConverter::parseDouble(price); }

    // A server the demo account rents when the cloud servers area lists one; any id otherwise.
    static QList<CloudServerPtr> myServers(ApiService &api) {
        try {
            return await(ServersApi(api).quiet().getMyServers());
        } catch (const std::exception &) {
            return {};
        }
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    void catalogueReadsThroughTheRecords() {
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        ApiService &api = demo.api;

        const QList<Game> games = await(NestsApi(api).getGames());
        QVERIFY(!games.isEmpty());
        QVERIFY(!await(EggsApi(api).getEggs(QString::number(games.first().id))).isEmpty());
        const QList<ProcessorNode> forPurchase = await(NodesApi(api).getNodes(false));
        const QList<ProcessorNode> forUpgrade = await(NodesApi(api).getNodes(true));
        QVERIFY(!forPurchase.isEmpty());
        QVERIFY(!forUpgrade.isEmpty());
        for (const ProcessorNode &node : forUpgrade)
            QVERIFY(forPurchase.contains(node));
        const QList<ServerPackage> plans = await(PackagesApi(api).getPackages("1", forPurchase.first().id));
        QVERIFY(!plans.isEmpty());
        for (const ServerPackage &plan : plans) {
            QCOMPARE(plan.nodeId, forPurchase.first().id);
            QCOMPARE(plan.nestId, 1);
        }
        const QList<ServerCycle> cycles = await(CloudServerCycleApi(api).getCycleList());
        QVERIFY(std::any_of(cycles.begin(), cycles.end(), [](const ServerCycle &c) { return c.unit == "永久"; }));
        QVERIFY(!await(UserCouponApi(api).getCoupons()).isEmpty());

        // 23 mod packs in pages of 10; a keyword finds the pack it names.
        CloudServerIntegrationApi packs(api);
        QList<Integration> all;
        QList<bool> more;
        for (int page = 1; page <= 3; ++page) {
            const auto result = await(packs.getIntegration("1", std::nullopt, {page, 10}));
            QCOMPARE(result.totalPages, 3);
            all += result.list;
            more << result.isNested;
        }
        QCOMPARE(all.size(), 23);
        QCOMPARE(more, (QList<bool>{true, true, false}));
        const QString name = all.last().integrationName;
        const auto found = await(packs.getIntegration("1", name, {1, 10}));
        QVERIFY(std::any_of(found.list.begin(), found.list.end(),
                            [&](const Integration &pack) { return pack.id == all.last().id; }));
        QVERIFY(found.list.size() < all.size());
        QVERIFY(toasts.toasts.isEmpty());
    }

    // A coupon lowers the price; the order it makes is paid by the development control and announced.
    void purchaseIsPricedOrderedAndPaid() {
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        ApiService &api = demo.api;
        const ServerPurchaseForm form = purchaseOf(api);
        CloudServerOrderApi orders(api);
        const double full = priceOf(await(orders.getPrice(form)));
        QVERIFY(full > 0);
        std::optional<QString> bestCoupon;
        double best = full;
        for (const UserCoupon &coupon : await(UserCouponApi(api).getCoupons())) {
            const double price = priceOf(await(orders.getPrice(form.copyWith({.userCouponId = coupon.id}))));
            QVERIFY(price <= full);
            if (price < best) {
                best = price;
                bestCoupon = coupon.id;
            }
        }
        QVERIFY(bestCoupon);

        WebSocketService socket(QString(origin).replace("http://", "ws://") + "/ws", demo.session);
        QStringList paid;
        socket.addListener("pay_notice", [&paid](const QJsonObject &body) {
            if (body.value("state") == "ok")
                paid << body.value("orderNo").toString();
        });
        await(socket.connect());
        QTRY_VERIFY(socket.isConnected());
        const PaymentQRCode code =
            await(orders.createOrder(form.copyWith({.userCouponId = bestCoupon, .payType = "WeChat"})));
        QVERIFY(!code.orderNo.isEmpty());
        QVERIFY(!code.qrCode.isEmpty());
        await(api.post("/dev/payOrder", QJsonObject{{"orderNo", code.orderNo}}));
        QTRY_COMPARE(paid, QStringList{code.orderNo});
        QVERIFY(toasts.toasts.isEmpty());

        // The paid order took effect: the bought server is listed, installing.
        const QList<CloudServerPtr> servers = await(ServersApi(api).getMyServers());
        const auto bought = std::find_if(servers.begin(), servers.end(),
                                         [&form](const CloudServerPtr &s) { return s->name == form.serverName; });
        QVERIFY(bought != servers.end());
        QCOMPARE((*bought)->getDisplayStatusTitle(), QStringLiteral("安装中"));
    }

    void modPackServerPackageAndLike() {
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        const QList<CloudServerPtr> servers = myServers(demo.api);
        const auto modded = std::find_if(servers.begin(), servers.end(),
                                         [](const CloudServerPtr &s) { return s->packageType == "integration"; });
        if (modded == servers.end())
            QSKIP("the cloud servers area is not in this build");
        ServersApi api(demo.api);
        const IntegrationPackage before = await(api.getIntegrationPackage((*modded)->id));
        QCOMPARE(before.packageType, QStringLiteral("integration"));
        QVERIFY(before.cloudServerIntegration);
        QVERIFY(before.integrationId);
        await(CloudServerIntegrationLikeApi(demo.api).doLike((*modded)->id)); // through the server
        const IntegrationPackage after = await(api.getIntegrationPackage((*modded)->id));
        QCOMPARE(after.myLikeRecord.isLike, !before.myLikeRecord.isLike);
        QCOMPARE(after.myLikeRecord.like, before.myLikeRecord.like + (before.myLikeRecord.isLike ? -1 : 1));
        QVERIFY(toasts.toasts.isEmpty());
    }

    // The form goes back as the settings page sends it: values edited, rules left out.
    void gameSettingsSavedAndReadBack() {
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        const QList<CloudServerPtr> servers = myServers(demo.api);
        const QString serverId = servers.isEmpty() ? QStringLiteral("client-test-server") : servers.first()->id;
        CloudServerSettingApi settings(demo.api);
        QList<GameConfigGroup> form = await(settings.getGameConfig(serverId));
        QVERIFY(!form.isEmpty());
        GameConfigSetting *flag = nullptr;
        for (GameConfigGroup &group : form)
            for (GameConfigSetting &setting : group.settings)
                if (!flag && setting.component == "switch")
                    flag = &setting;
        QVERIFY(flag);
        const QString id = flag->id;
        const QString flipped = flag->defaultValue == "true" ? "false" : "true";
        flag->defaultValue = flipped;
        QJsonArray sent;
        for (const GameConfigGroup &group : form) {
            QJsonObject json = group.toJson();
            QJsonArray items;
            for (const QJsonValue &item : json.value("settings").toArray()) {
                QJsonObject setting = item.toObject();
                setting.remove("rules");
                items.append(setting);
            }
            json.insert("settings", items);
            sent.append(json);
        }
        await(settings.saveGameConfig(serverId, sent));
        QString readBack;
        for (const GameConfigGroup &group : await(settings.getGameConfig(serverId)))
            for (const GameConfigSetting &setting : group.settings)
                if (setting.id == id)
                    readBack = setting.defaultValue;
        QCOMPARE(readBack, flipped);
        QVERIFY(!await(CloudServerCommandGroupApi(demo.api).getCommandTree(serverId)).isEmpty());
        QVERIFY(toasts.toasts.isEmpty());
    }
};

KIVO_TEST(TestCloudShopClients)
#include "test_cloud_shop_clients.moc"
