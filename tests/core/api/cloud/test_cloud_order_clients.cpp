#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/cloud/cloud_server_order_api.h"
#include "api/cloud/cloud_server_renew_order_api.h"
#include "api/cloud/servers_api.h"
#include "services/api_exception.h"

#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// Pricing, ordering and paying a new server and a renewal against the fake server.
class TestCloudOrderClients : public QObject, public ApiTestBed {
    Q_OBJECT

    static ServerPurchaseForm purchaseForm() {
        ServerPurchaseForm form;
        form.nestId = "1";
        form.serverName = "a&b=c";
        form.serverPackageId = "pkg-1";
        form.packageType = "egg";
        form.eggId = "101";
        form.serverCycleId = "cycle-month";
        form.buyNum = 2;
        form.autoRenew = 1;
        form.userCouponId = "";
        return form;
    }
    static QJsonObject order() { return {{"orderNo", "N1"}, {"qrCode", "weixin://pay"}, {"refreshSecond", 30}}; }

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    // The forms go out in their key order, every value as its text; an empty coupon goes nowhere.
    void formsTravelInTheirKeyOrder() {
        server->setReply("GET", "/cloudServerOrder/getPrice", FakeReply::ok(12.5));
        server->setReply("POST", "/cloudServerOrder/createOrder", FakeReply::ok(order()));
        server->setReply("GET", "/cloudServerRenewOrder/getRenewOrderPrice", FakeReply::ok("30.00"));
        server->setReply("POST", "/cloudServerRenewOrder/createRenewOrder", FakeReply::ok(order()));
        CloudServerOrderApi orders(*api);
        CloudServerRenewOrderApi renewals(*api);

        QCOMPARE(await(orders.getPrice(purchaseForm())), QJsonValue(12.5));
        QCOMPARE(server->lastRequest("/cloudServerOrder/getPrice")->query.query(QUrl::FullyEncoded),
                 QStringLiteral("nestId=1&serverName=a%26b%3Dc&serverPackageId=pkg-1&packageType=egg&serverCycleId="
                                "cycle-month&buyNum=2&autoRenew=1&payType=WeChat&eggId=101"));
        QCOMPARE(await(orders.createOrder(purchaseForm())).orderNo, QStringLiteral("N1"));
        const QJsonObject sentOrder = server->lastRequest("/cloudServerOrder/createOrder")->json().toObject();
        QCOMPARE(sentOrder, purchaseForm().toJson());
        QVERIFY(!sentOrder.contains("userCouponId"));
        QCOMPARE(sentOrder.value("buyNum"), QJsonValue(2));

        const ServerRenewForm renewal{"s1", "cycle-month", 3, "", "WeChat"};
        QCOMPARE(await(renewals.getRenewOrderPrice(renewal)), QStringLiteral("30.00"));
        QCOMPARE(server->lastRequest("/cloudServerRenewOrder/getRenewOrderPrice")->query.query(QUrl::FullyEncoded),
                 QStringLiteral("serverId=s1&serverCycleId=cycle-month&buyNum=3&payType=WeChat"));
        QCOMPARE(await(renewals.createRenewOrder(renewal)).refreshSecond, 30);
        QCOMPARE(
            server->lastRequest("/cloudServerRenewOrder/createRenewOrder")->json().toObject(),
            (QJsonObject{{"serverId", "s1"}, {"serverCycleId", "cycle-month"}, {"buyNum", 3}, {"payType", "WeChat"}}));
    }

    void createOrderReplies_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<bool>("logs");
        QTest::addColumn<bool>("fails");
        QTest::newRow("false") << FakeReply::ok(false) << "" << false << false;
        QTest::newRow("no body") << FakeReply::ok() << "" << true << false;
        QTest::newRow("list") << FakeReply::ok(QJsonArray{order()}) << "" << true << false;
        QTest::newRow("text") << FakeReply::ok("N1") << "" << true << false;
        QTest::newRow("object") << FakeReply::ok(order()) << "N1" << false << false;
        QTest::newRow("unreadable object")
            << FakeReply::ok(QJsonObject{{"refreshSecond", "60"}}) << "" << false << true;
    }
    void createOrderReplies() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, orderNo);
        QFETCH(bool, logs);
        QFETCH(bool, fails);
        server->setReply("POST", "/cloudServerOrder/createOrder", reply);
        CloudServerOrderApi orders(*api);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonError, await(orders.createOrder(purchaseForm())));
        } else {
            if (logs)
                QTest::ignoreMessage(QtDebugMsg, "获取支付二维码响应格式错误: 响应不是 JSON 对象");
            const PaymentQRCode code = await(orders.createOrder(purchaseForm()));
            QCOMPARE(code.orderNo, orderNo);
            if (orderNo.isEmpty())
                QCOMPARE(code, PaymentQRCode::empty());
        }
        QVERIFY(toasts->toasts.isEmpty());
    }

    void renewOrderMustBeAnObject_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("no body") << FakeReply::ok();
        QTest::newRow("false") << FakeReply::ok(false);
        QTest::newRow("list") << FakeReply::ok(QJsonArray{order()});
    }
    void renewOrderMustBeAnObject() {
        QFETCH(FakeReply, reply);
        server->setReply("POST", "/cloudServerRenewOrder/createRenewOrder", reply);
        QVERIFY_THROWS_EXCEPTION(PayloadError, await(CloudServerRenewOrderApi(*api).createRenewOrder(
                                                   {"s1", "cycle-month", 1, {}, "Alipay"})));
        QVERIFY(toasts->toasts.isEmpty());
    }

    // A price is a number's shortest text or a text; a reply without body is no price.
    void pricesAreNeverTrue_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("price");
        QTest::newRow("decimal") << FakeReply::ok(12.5) << "12.5";
        QTest::newRow("integer") << FakeReply::ok(30) << "30";
        QTest::newRow("whole double") << FakeReply::ok(30.0) << "30";
        QTest::newRow("text") << FakeReply::ok("88.00") << "88.00";
        QTest::newRow("no body") << FakeReply::ok() << "";
        QTest::newRow("null body") << FakeReply::ok(QJsonValue::Null) << "";
        QTest::newRow("false") << FakeReply::ok(false) << "";
        QTest::newRow("object") << FakeReply::ok(QJsonObject{{"price", 1}}) << "";
    }
    void pricesAreNeverTrue() {
        QFETCH(FakeReply, reply);
        QFETCH(QString, price);
        server->setReply("GET", "/cloudServerRenewOrder/getRenewOrderPrice", reply);
        server->setReply("GET", "/servers/getUpgradationPrice", reply);
        CloudServerRenewOrderApi renewals(*api);
        ServersApi servers(*api);
        const ServerRenewForm renewal{"s1", "c", 1, {}, "WeChat"};
        const ServerUpgradeParam upgrade{"s1", "2", "4", 20, 3, 2, 1, {}, "WeChat"};
        if (price.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(PayloadError, await(renewals.getRenewOrderPrice(renewal)));
            QVERIFY_THROWS_EXCEPTION(PayloadError, await(servers.getUpgradationPrice(upgrade)));
        } else {
            QCOMPARE(await(renewals.getRenewOrderPrice(renewal)), price);
            QCOMPARE(await(servers.getUpgradationPrice(upgrade)), price);
        }
        QVERIFY(toasts->toasts.isEmpty());
    }

    // The upgrade is priced by a query of its keys in order and ordered with them as the body.
    void upgradeOrders() {
        server->setReply("GET", "/servers/getUpgradationPrice", FakeReply::ok(99));
        server->setReply("POST", "/cloudServerUpgradeOrder/saveUpgradeOrder", FakeReply::ok(order()));
        server->setReply("POST", "/cloudServerUpgradeOrder/balancePay", FakeReply::ok());
        ServersApi servers(*api);
        const ServerUpgradeParam upgrade{"s 1", "1.5", "4", 20, 3, 2, 1, "c1", "Alipay"};
        QCOMPARE(await(servers.getUpgradationPrice(upgrade)), QStringLiteral("99"));
        QCOMPARE(server->lastRequest("/servers/getUpgradationPrice")->query.query(QUrl::FullyEncoded),
                 QStringLiteral("serverId=s%201&targetCpu=1.5&targetMemory=4&targetDisk=20&targetPort=3&"
                                "targetBackups=2&targetDb=1&payType=Alipay&userCouponId=c1"));
        QCOMPARE(await(servers.saveUpgradeOrder(upgrade)), QJsonValue(order()));
        QCOMPARE(server->lastRequest("/cloudServerUpgradeOrder/saveUpgradeOrder")->json().toObject(), upgrade.toJson());
        server->setReply("POST", "/cloudServerUpgradeOrder/saveUpgradeOrder", FakeReply::ok());
        QCOMPARE(await(servers.saveUpgradeOrder(upgrade)), QJsonValue(true));
        await(servers.balancePayUpgradeOrder("N1", "123456"));
        QCOMPARE(server->lastRequest("/cloudServerUpgradeOrder/balancePay")->json().toObject(),
                 (QJsonObject{{"orderNo", "N1"}, {"code", "123456"}}));
    }

    // The code is the balance payment's SMS code; a refusal fails after the toast.
    void balancePaymentsSendTheOrderAndCode() {
        server->setReply("POST", "/cloudServerOrder/balancePay", FakeReply::ok());
        server->setReply("POST", "/cloudServerRenewOrder/balancePay", FakeReply::fail(500, "余额不足"));
        await(CloudServerOrderApi(*api).balancePay("N1", "123456"));
        QCOMPARE(server->lastRequest("/cloudServerOrder/balancePay")->json().toObject(),
                 (QJsonObject{{"orderNo", "N1"}, {"code", "123456"}}));
        QVERIFY_THROWS_EXCEPTION(ApiException, await(CloudServerRenewOrderApi(*api).balancePay("N2", "654321")));
        QCOMPARE(server->lastRequest("/cloudServerRenewOrder/balancePay")->json().toObject(),
                 (QJsonObject{{"orderNo", "N2"}, {"code", "654321"}}));
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"余额不足"});
    }
};

KIVO_TEST(TestCloudOrderClients)
#include "test_cloud_order_clients.moc"
