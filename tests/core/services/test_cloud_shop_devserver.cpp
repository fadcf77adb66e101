#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/websocket_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject findById(const QJsonArray &list, const QString &id) {
    for (const QJsonValue &item : list)
        if (item["id"].toString() == id)
            return item.toObject();
    return {};
}

// A purchase form of the demo catalogue: the standard plan of the east node for the block-world game.
QJsonObject purchaseForm(const QString &coupon, const QString &payType = QStringLiteral("WeChat"),
                         const QString &cycle = QStringLiteral("cycle-month")) {
    QJsonObject form{{"nestId", "1"},
                     {"serverName", QStringLiteral("柯沃玩家的云服务器")},
                     {"serverPackageId", "pkg-11-1-2"},
                     {"packageType", "egg"},
                     {"serverCycleId", cycle},
                     {"buyNum", 1},
                     {"autoRenew", 0},
                     {"payType", payType},
                     {"eggId", "101"}};
    if (!coupon.isEmpty())
        form.insert("userCouponId", coupon);
    return form;
}

QueryParams queryOf(const QJsonObject &form) {
    QueryParams params;
    for (auto it = form.begin(); it != form.end(); ++it)
        params.append({it.key(), it->isString() ? it->toString() : QString::number(it->toDouble())});
    return params;
}

} // namespace

// The cloud shop of the real development server: catalogue, prices, orders paid through the wallet, mod-pack votes
// and a server's game settings. Started from the build tree on a free port.
class TestCloudShopDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;

    QString baseUrl() const { return origin + "/api"; }

    double price(ApiService &api, const QJsonObject &form) {
        return await(api.get("/cloudServerOrder/getPrice", queryOf(form))).toString().toDouble();
    }

    // The mod packs of the block-world game with their counts, all on one page.
    QJsonArray modPacks(ApiService &api) {
        const QueryParams query{{"currentPage", 1}, {"pageSize", 50}, {"nestId", "1"}};
        return await(api.get("/cloudServerIntegration/getIntegration", query))["list"].toArray();
    }

    // A server the demo account rents, when the cloud servers area lists one; otherwise any id does.
    QString demoServerId(ApiService &api) {
        try {
            const QJsonArray servers = await(api.quiet().get("/servers/getMyServers")).toArray();
            if (!servers.isEmpty())
                return servers.first()["id"].toString();
        } catch (const std::exception &) {
        }
        return QStringLiteral("shop-test-server");
    }

    // The servers of the account, or nothing when this build has no cloud servers area.
    std::optional<QJsonArray> myServers(ApiService &api) {
        try {
            return await(api.quiet().get("/servers/getMyServers")).toArray();
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }

    // A new server of the account that runs `pack`, bought by QR code and paid through the development control.
    QString buyServerRunning(ApiService &api, const QString &pack) {
        QJsonObject form = purchaseForm(QString());
        form.remove("eggId");
        form.insert("packageType", "integration");
        form.insert("integrationId", pack);
        form.insert("serverName", QStringLiteral("整合包服务器 ") + pack);
        const QString orderNo = await(api.post("/cloudServerOrder/createOrder", form))["orderNo"].toString();
        await(api.post("/dev/payOrder", QJsonObject{{"orderNo", orderNo}}));
        for (const QJsonValue &server : myServers(api).value_or(QJsonArray()))
            if (server["name"] == form["serverName"] && server["integrationId"] == pack)
                return server["id"].toString();
        return {};
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    void catalogueLists() {
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        ApiService &api = demo.api;

        const QJsonArray games = await(api.get("/nests/getGames")).toArray();
        QCOMPARE(games.size(), 3);
        const QString picture = games.first()["image"].toString();
        QVERIFY2(picture.startsWith(origin + "/"), qPrintable(picture));
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(picture))));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll().startsWith("\x89PNG"));

        const QJsonArray eggs = await(api.get("/eggs/getEggs/1")).toArray();
        QVERIFY(eggs.size() >= 2);
        for (const QJsonValue &egg : eggs) {
            QVERIFY(egg["description"].toString().contains("<p>"));
            QVERIFY(egg["background"].toString().startsWith(origin + "/"));
        }
        const auto nodeIds = [&api](bool upgrade) {
            QStringList ids;
            const QueryParams query{{"isUpgrade", upgrade ? "true" : "false"}};
            for (const QJsonValue &node : await(api.get("/nodes/getNodes", query)).toArray())
                ids << QString::number(node["id"].toInt());
            return ids;
        };
        QCOMPARE(nodeIds(false), (QStringList{"11", "12", "13"}));
        QCOMPARE(nodeIds(true), (QStringList{"11", "12"}));
        const QJsonArray packages =
            await(api.get("/cloudServerPackage/getPackages", QueryParams{{"nodeId", 11}, {"nestId", "1"}})).toArray();
        QCOMPARE(packages.size(), 3);
        QVERIFY(packages.first()["db"].isNull());
        QCOMPARE(packages.last()["nodeId"].toInt(), 11);
        QVERIFY(await(api.get("/cloudServerPackage/getPackages", QueryParams{{"nodeId", 13}, {"nestId", "3"}}))
                    .toArray()
                    .isEmpty());
        const QJsonArray cycles = await(api.get("/cloudServerCycle/getCycleList")).toArray();
        QVERIFY(std::any_of(cycles.begin(), cycles.end(), [](const QJsonValue &c) { return c["unit"] == "永久"; }));
        QVERIFY(std::any_of(cycles.begin(), cycles.end(), [](const QJsonValue &c) { return c["discount"] != "1"; }));
        const QJsonArray coupons = await(api.get("/userCoupon/getCoupons")).toArray();
        QVERIFY(std::any_of(coupons.begin(), coupons.end(),
                            [](const QJsonValue &c) { return c["condition"] == "nothing"; }));
        QVERIFY(std::any_of(coupons.begin(), coupons.end(), [](const QJsonValue &c) {
            return c["condition"] != "nothing" && c["useRules"].isString();
        }));
        QVERIFY(toasts.toasts.isEmpty());
    }

    void modPackPages_data() {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<bool>("more");
        QTest::newRow("first of three") << QString() << 1 << 10 << 3 << true;
        QTest::newRow("last of three") << QString() << 3 << 3 << 3 << false;
        QTest::newRow("keyword") << QStringLiteral("星际") << 1 << 1 << 1 << false;
        QTest::newRow("keyword in no pack") << QStringLiteral("不存在的关键词") << 1 << 0 << 0 << false;
    }
    void modPackPages() {
        QFETCH(QString, keyword);
        QFETCH(int, page);
        QFETCH(int, items);
        QFETCH(int, totalPages);
        QFETCH(bool, more);
        DevServerAccount demo(baseUrl());
        QueryParams query{{"currentPage", page}, {"pageSize", 10}, {"nestId", "1"}};
        if (!keyword.isEmpty())
            query.append({"keyword", keyword});
        const QJsonObject result = await(demo.api.get("/cloudServerIntegration/getIntegration", query)).toObject();
        QCOMPARE(result["list"].toArray().size(), items);
        QCOMPARE(result["totalPages"].toInt(), totalPages);
        QCOMPARE(result["isNested"].toBool(), more);
        for (const QJsonValue &pack : result["list"].toArray())
            QVERIFY(pack["integrationName"].toString().contains(keyword));
    }

    void couponPrices_data() {
        QTest::addColumn<bool>("renewal");
        QTest::addColumn<QString>("coupon");
        QTest::addColumn<double>("off");
        QTest::newRow("without a threshold") << false << QStringLiteral("coupon-new") << 10.0;
        QTest::newRow("threshold reached") << false << QStringLiteral("coupon-100") << 20.0;
        QTest::newRow("threshold not reached") << false << QStringLiteral("coupon-300") << 0.0;
        QTest::newRow("for renewals only") << false << QStringLiteral("coupon-renew") << 0.0;
        QTest::newRow("renewal") << true << QStringLiteral("coupon-renew") << 5.5;
    }
    void couponPrices() {
        QFETCH(bool, renewal);
        QFETCH(QString, coupon);
        QFETCH(double, off);
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        const QString serverId = demoServerId(demo.api);
        const auto priceWith = [&](const QString &userCoupon) {
            if (!renewal)
                return price(demo.api, purchaseForm(userCoupon, QStringLiteral("WeChat"), "cycle-quarter"));
            QueryParams query{
                {"serverId", serverId}, {"serverCycleId", "cycle-quarter"}, {"buyNum", 1}, {"payType", "WeChat"}};
            if (!userCoupon.isEmpty())
                query.append({"userCouponId", userCoupon});
            return await(demo.api.get("/cloudServerRenewOrder/getRenewOrderPrice", query)).toString().toDouble();
        };
        const double full = priceWith(QString());
        // A quarter of the standard plan: past the 100 threshold, short of the 300 one.
        QVERIFY(renewal ? full > off : full > 100 && full < 300);
        QCOMPARE(priceWith(coupon), full - off);
        QVERIFY(toasts.toasts.isEmpty());
    }

    // An order with a coupon, paid by the development control: "pay_notice" with its number, the paid order in the
    // consumption records, and the coupon spent.
    // The quantity field has no maximum: a quantity whose term would run past a hundred years is refused,
    // whatever its size, and the server goes on answering.
    void quantities_data() {
        QTest::addColumn<bool>("renewal");
        QTest::addColumn<QString>("buyNum");
        QTest::addColumn<bool>("priced");
        QTest::newRow("purchase, ten years") << false << QStringLiteral("120") << true;
        QTest::newRow("purchase, too long") << false << QStringLiteral("1217") << false;
        QTest::newRow("purchase, largest integer") << false << QStringLiteral("2147483647") << false;
        QTest::newRow("purchase, beyond an integer") << false << QStringLiteral("99999999999") << false;
        QTest::newRow("renewal, ten years") << true << QStringLiteral("120") << true;
        QTest::newRow("renewal, largest integer") << true << QStringLiteral("2147483647") << false;
    }
    void quantities() {
        QFETCH(bool, renewal);
        QFETCH(QString, buyNum);
        QFETCH(bool, priced);
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        QueryParams query;
        QString path;
        if (renewal) {
            path = QStringLiteral("/cloudServerRenewOrder/getRenewOrderPrice");
            query = {{"serverId", demoServerId(demo.api)},
                     {"serverCycleId", "cycle-month"},
                     {"buyNum", buyNum},
                     {"payType", "WeChat"}};
        } else {
            path = QStringLiteral("/cloudServerOrder/getPrice");
            QJsonObject form = purchaseForm(QString());
            form.insert("buyNum", buyNum);
            query = queryOf(form);
        }
        if (priced) {
            QVERIFY(await(demo.api.quiet().get(path, query)).toString().toDouble() > 0);
        } else {
            QCOMPARE(awaitFailure<ApiException>(demo.api.quiet().get(path, query)),
                     std::optional<QString>(QStringLiteral("购买数量不正确")));
        }
        // Still there.
        QVERIFY(price(demo.api, purchaseForm(QString())) > 0);
    }

    void orderPaidWithDevControl() {
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl(), DevServerAccount::kSecondPhone);
        ApiService &api = demo.api;
        WebSocketService socket(QString(origin).replace("http://", "ws://") + "/ws", demo.session);
        QList<QJsonObject> notices;
        socket.addListener("pay_notice", [&notices](const QJsonObject &body) { notices << body; });
        await(socket.connect());
        QTRY_VERIFY(socket.isConnected());

        const QString price =
            await(api.get("/cloudServerOrder/getPrice", queryOf(purchaseForm("coupon-new")))).toString();
        const QJsonObject code =
            await(api.post("/cloudServerOrder/createOrder", purchaseForm("coupon-new"))).toObject();
        const QString orderNo = code["orderNo"].toString();
        QVERIFY(!orderNo.isEmpty());
        QVERIFY(code["qrCode"].toString().contains(orderNo));
        const QJsonObject balanceCode =
            await(api.post("/cloudServerOrder/createOrder", purchaseForm(QString(), "balance"))).toObject();
        QVERIFY(balanceCode["qrCode"].toString().isEmpty());
        QVERIFY(!balanceCode["orderNo"].toString().isEmpty());

        await(api.post("/dev/payOrder", QJsonObject{{"orderNo", orderNo}}));
        QTRY_VERIFY(!notices.isEmpty());
        QCOMPARE(notices.first(), (QJsonObject{{"state", "ok"}, {"orderNo", orderNo}}));

        const QueryParams paid{{"currentPage", 1}, {"pageSize", 20}, {"state", "ok"}};
        const QJsonArray list = await(api.get("/userOrder/userOrderPage", paid))["list"].toArray();
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const QJsonValue &o) { return o["orderNo"] == orderNo; });
        QVERIFY(it != list.end());
        QCOMPARE(it->toObject()["amount"].toString(), price);
        QVERIFY(it->toObject()["subject"].toString().startsWith(QStringLiteral("云服务器购买")));
        const QJsonArray coupons = await(api.get("/userCoupon/getCoupons")).toArray();
        QVERIFY(findById(coupons, "coupon-new").isEmpty());
        QVERIFY(
            awaitFailure<ApiException>(api.quiet().post("/cloudServerOrder/createOrder", purchaseForm("coupon-new"))));
        QVERIFY(toasts.toasts.isEmpty());
    }

    // Votes belong to a mod pack and are given through a server that runs it: each press toggles the caller's vote
    // there and leaves the other packs alone.
    void votesCountPerModPack_data() {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QStringList>("presses"); // "like" or "step" by the demo account, "other like" by the second
        QTest::addColumn<int>("likes");
        QTest::addColumn<int>("steps");
        QTest::newRow("like") << "integration-2" << QStringList{"like"} << 1 << 0;
        QTest::newRow("like taken back") << "integration-3" << QStringList{"like", "like"} << 0 << 0;
        QTest::newRow("dislike, then like") << "integration-4" << QStringList{"step", "like"} << 1 << 0;
        QTest::newRow("like, then dislike") << "integration-5" << QStringList{"like", "step"} << 0 << 1;
        QTest::newRow("two accounts") << "integration-6" << QStringList{"like", "other like"} << 2 << 0;
    }
    void votesCountPerModPack() {
        QFETCH(QString, pack);
        QFETCH(QStringList, presses);
        QFETCH(int, likes);
        QFETCH(int, steps);
        DevServerAccount demo(baseUrl());
        DevServerAccount other(baseUrl(), DevServerAccount::kSecondPhone);
        if (!myServers(demo.api))
            QSKIP("the cloud servers area is not in this build");
        // Each account votes through its own server running the pack.
        const QString demoServer = buyServerRunning(demo.api, pack);
        QVERIFY(!demoServer.isEmpty());
        const QString otherServer = presses.join(' ').contains("other") ? buyServerRunning(other.api, pack) : QString();
        const QJsonArray before = modPacks(demo.api);
        for (const QString &press : presses) {
            const bool byOther = press.startsWith("other");
            ApiService &api = byOther ? other.api : demo.api;
            const QString path =
                press.endsWith("like") ? "/cloudServerIntegrationLike/doLike/" : "/cloudServerIntegrationLike/doStep/";
            await(api.post(path + QUrl::toPercentEncoding(byOther ? otherServer : demoServer)));
        }
        const QJsonArray after = modPacks(demo.api);
        QCOMPARE(after.size(), 23);
        for (const QJsonValue &item : before) {
            const QString id = item["id"].toString();
            const QJsonObject now = findById(after, id);
            const bool pressed = id == pack;
            QCOMPARE(now["like"].toInt() - item["like"].toInt(), pressed ? likes : 0);
            QCOMPARE(now["step"].toInt() - item["step"].toInt(), pressed ? steps : 0);
        }
    }

    // A vote names a server of the caller that runs a mod pack; any other id is refused and counts nothing.
    void votesThroughNoModPackServerFail_data() {
        QTest::addColumn<QString>("server"); // "" : the demo account's server deployed from an egg
        QTest::newRow("unknown server") << "no-such-server";
        QTest::newRow("a mod pack's id") << "integration-1";
        QTest::newRow("server without a mod pack") << "";
    }
    void votesThroughNoModPackServerFail() {
        QFETCH(QString, server);
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        const auto servers = myServers(demo.api);
        if (!servers)
            QSKIP("the cloud servers area is not in this build");
        if (server.isEmpty())
            for (const QJsonValue &item : *servers)
                if (item["packageType"] == "egg" && server.isEmpty())
                    server = item["id"].toString();
        QVERIFY(!server.isEmpty());
        const QJsonArray before = modPacks(demo.api);
        QVERIFY(awaitFailure<ApiException>(
            demo.api.quiet().post("/cloudServerIntegrationLike/doLike/" + QUrl::toPercentEncoding(server))));
        QCOMPARE(modPacks(demo.api), before);
        QVERIFY(toasts.toasts.isEmpty());
    }

    // The mod-pack server of the cloud servers area, when this build has it: its package and the caller's like,
    // given through the server.
    void integrationPackageOfModPackServer() {
        DevServerAccount demo(baseUrl());
        QString serverId;
        for (const QJsonValue &server : myServers(demo.api).value_or(QJsonArray()))
            if (server["integrationId"] == "integration-1" && serverId.isEmpty())
                serverId = server["id"].toString();
        if (serverId.isEmpty())
            QSKIP("the cloud servers area is not in this build");
        const QString path = "/servers/getIntegrationPackage/" + QUrl::toPercentEncoding(serverId);
        const QJsonObject package = await(demo.api.get(path)).toObject();
        QCOMPARE(package["packageType"].toString(), QStringLiteral("integration"));
        const QJsonObject pack = package["cloudServerIntegration"].toObject();
        QCOMPARE(pack["id"].toString(), QStringLiteral("integration-1"));
        const bool liked = package["myLikeRecord"]["isLike"].toBool();
        await(demo.api.post("/cloudServerIntegrationLike/doLike/" + QUrl::toPercentEncoding(serverId)));
        const QJsonObject again = await(demo.api.get(path)).toObject();
        QCOMPARE(again["myLikeRecord"]["isLike"].toBool(), !liked);
        QCOMPARE(again["cloudServerIntegration"]["like"].toInt(), pack["like"].toInt() + (liked ? -1 : 1));
    }

    void gameSettingsSavedAndReadBack_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error"); // empty: saved
        QTest::newRow("whole number") << "max-players" << QJsonValue(64) << QString();
        QTest::newRow("flag") << "pvp" << QJsonValue(false) << QString();
        QTest::newRow("chips") << "features" << QJsonValue("pets,night_market") << QString();
        QTest::newRow("above the maximum") << "max-players" << QJsonValue("500") << QStringLiteral("最大值为200");
        QTest::newRow("required chips empty") << "features" << QJsonValue("") << QStringLiteral("不能为空");
        QTest::newRow("not an address") << "resource-pack" << QJsonValue("pack.zip") << QStringLiteral("URL");
    }
    void gameSettingsSavedAndReadBack() {
        QFETCH(QString, setting);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        RecordingToasts toasts;
        DevServerAccount demo(baseUrl());
        const QString serverId = demoServerId(demo.api);
        const QString path = "/cloudServerSetting/getGameConfig/" + QUrl::toPercentEncoding(serverId);
        const auto valueOf = [&setting](const QJsonArray &groups) {
            for (const QJsonValue &group : groups)
                for (const QJsonValue &item : group["settings"].toArray())
                    if (item["id"] == setting)
                        return item["defaultValue"];
            return QJsonValue(QJsonValue::Undefined);
        };
        QJsonArray groups = await(demo.api.get(path)).toArray();
        const QJsonValue before = valueOf(groups);
        QVERIFY(!before.isUndefined());
        // The form goes back as the settings page sends it: values edited, rules left out.
        for (auto group = groups.begin(); group != groups.end(); ++group) {
            QJsonObject object = group->toObject();
            QJsonArray settings = object["settings"].toArray();
            for (auto item = settings.begin(); item != settings.end(); ++item) {
                QJsonObject edited = item->toObject();
                edited.remove("rules");
                if (edited["id"] == setting)
                    edited["defaultValue"] = value;
                *item = edited;
            }
            object["settings"] = settings;
            *group = object;
        }
        const QJsonObject body{{"serverId", serverId}, {"formConfig", groups}};
        const auto failure =
            awaitFailure<ApiException>(demo.api.quiet().post("/cloudServerSetting/saveGameConfig", body));
        QCOMPARE(bool(failure), !error.isEmpty());
        if (failure)
            QVERIFY2(failure->contains(error), qPrintable(*failure));
        const QJsonArray read = await(demo.api.get(path)).toArray();
        QCOMPARE(valueOf(read), error.isEmpty() ? value : before);
        QVERIFY(read.first()["settings"].toArray().first()["rules"].isObject());

        const QJsonArray commands =
            await(demo.api.get("/cloudServerCommandGroup/getCommandTree/" + QUrl::toPercentEncoding(serverId)))
                .toArray();
        QVERIFY(!commands.isEmpty());
        QVERIFY(!commands.first()["cloudServerCommands"].toArray().isEmpty());
        QVERIFY(toasts.toasts.isEmpty());
    }
};

KIVO_TEST(TestCloudShopDevServer)
#include "test_cloud_shop_devserver.moc"
