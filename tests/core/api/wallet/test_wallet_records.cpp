#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/wallet/sys_cdk_api.h"
#include "api/wallet/user_order_api.h"
#include "api/wallet/user_property_api.h"
#include "services/api_exception.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The wallet's records and their REST clients.
class TestWalletRecords : public QObject, public ApiTestBed {
    Q_OBJECT

    static QJsonObject orderJson(const QString &createTime = QStringLiteral("2024-05-01T08:30:15")) {
        return {{"id", "1"},      {"orderNo", "KV1"},  {"amount", "1234.5"},   {"payType", "cdk"},
                {"useType", "x"}, {"subject", "柯币"}, {"state", "refund_ok"}, {"createTime", createTime}};
    }

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void paymentCodeReadsItsDefaultsAndHidesItsText() {
        const PaymentQRCode empty = PaymentQRCode::fromJson({});
        QCOMPARE(empty, PaymentQRCode::empty());
        QCOMPARE(empty.refreshSecond, 60);
        QCOMPARE(empty.toString(), QStringLiteral("PaymentQRCode(qrCode: [空], refreshSecond: 60)"));
        const PaymentQRCode full = PaymentQRCode::fromJson(
            {{"qrCode", "secret"}, {"orderNo", "N1"}, {"refreshSecond", 30}, {"logoSrc", QJsonValue()}});
        QCOMPARE(full.toString(), QStringLiteral("PaymentQRCode(qrCode: [有效二维码], refreshSecond: 30)"));
        QCOMPARE(PaymentQRCode::fromJson(full.toJson()), full);
        QVERIFY_THROWS_EXCEPTION(JsonError, PaymentQRCode::fromJson({{"qrCode", 5}}));
        QVERIFY_THROWS_EXCEPTION(JsonError, PaymentQRCode::fromJson({{"refreshSecond", "60"}}));
    }

    void userPropertyFigures_data() {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("masked");
        QTest::newRow("placeholder") << "--" << 0.0 << ""
                                     << "";
        QTest::newRow("decimal") << "12.50" << 12.5 << "13800138000"
                                 << "138****8000";
        QTest::newRow("letters, ten digits") << "abc" << 0.0 << "1380013800"
                                             << "1380013800";
        QTest::newRow("twelve digits") << "7" << 7.0 << "138001380001"
                                       << "138001380001";
    }
    void userPropertyFigures() {
        QFETCH(QString, balance);
        QFETCH(double, value);
        QFETCH(QString, phone);
        QFETCH(QString, masked);
        const UserProperty property(balance, "0", phone);
        QCOMPARE(property.balanceValue(), value);
        QCOMPARE(property.maskedPhone(), masked);
    }

    void getPropertyReadsAnyBody_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("fails");
        QTest::newRow("false") << QJsonValue(false) << "0" << false;
        QTest::newRow("number") << QJsonValue(QJsonObject{{"balance", 12.5}}) << "12.5" << false;
        QTest::newRow("missing") << QJsonValue(QJsonObject{}) << "0" << false;
        QTest::newRow("no body") << QJsonValue() << "" << true;
        QTest::newRow("list") << QJsonValue(QJsonArray{}) << "" << true;
    }
    void getPropertyReadsAnyBody() {
        QFETCH(QJsonValue, body);
        QFETCH(QString, balance);
        QFETCH(bool, fails);
        server->setReply("GET", "/userProperty/getProperty", FakeReply::ok(body));
        UserPropertyApi client(*api);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonError, await(client.getProperty()));
            return;
        }
        QCOMPARE(await(client.getProperty()).balance, balance);
    }

    void balanceRechargeSendsTheAmountAsANumber() {
        server->setReply("POST", "/userProperty/balanceRecharge",
                         FakeReply::ok(QJsonObject{{"orderNo", "N1"}, {"qrCode", "q"}}));
        UserPropertyApi client(*api);
        QCOMPARE(await(client.balanceRecharge("Alipay", 12.5)).orderNo, QStringLiteral("N1"));
        QCOMPARE(await(client.balanceRecharge("WeChat", 30)).qrCode, QStringLiteral("q"));
        const auto sent = server->requests("/userProperty/balanceRecharge");
        QCOMPARE(sent.at(0).json().toObject(), (QJsonObject{{"rechargeAmount", 12.5}, {"payType", "Alipay"}}));
        QCOMPARE(sent.at(1).body, QByteArray(R"({"payType":"WeChat","rechargeAmount":30})"));
        server->setReply("POST", "/userProperty/balanceRecharge", FakeReply::ok(false));
        QCOMPARE(await(client.balanceRecharge("WeChat", 10)), PaymentQRCode::empty());
    }

    void orderFilterValuesAndLabels_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("query");
        QTest::newRow("all") << int(OrderStatusFilter::all) << "全部"
                             << "";
        QTest::newRow("wait") << int(OrderStatusFilter::wait) << "待支付"
                              << "wait";
        QTest::newRow("ok") << int(OrderStatusFilter::ok) << "已支付"
                            << "ok";
        QTest::newRow("expire") << int(OrderStatusFilter::expire) << "过期"
                                << "expire";
        QTest::newRow("refund") << int(OrderStatusFilter::refund) << "退款中"
                                << "refund";
        QTest::newRow("refundOk") << int(OrderStatusFilter::refundOk) << "退款成功"
                                  << "refund_ok";
    }
    void orderFilterValuesAndLabels() {
        QFETCH(int, filter);
        QFETCH(QString, label);
        QFETCH(QString, query);
        const auto value = OrderStatusFilter(filter);
        QCOMPARE(order_status::label(value), label);
        QCOMPARE(order_status::queryValue(value).value_or(QString()), query);
        QCOMPARE(order_status::values().indexOf(value), filter);
        server->setReply("GET", "/userOrder/userOrderPage", FakeReply::ok(QJsonObject{{"list", QJsonArray{}}}));
        await(UserOrderApi(*api).getUserOrderPage({2, 20}, order_status::queryValue(value)));
        const QUrlQuery sent = server->requests("/userOrder/userOrderPage").last().query;
        QCOMPARE(sent.queryItemValue("currentPage"), QStringLiteral("2"));
        QCOMPARE(sent.queryItemValue("pageSize"), QStringLiteral("20"));
        QCOMPARE(sent.hasQueryItem("state"), !query.isEmpty());
        QCOMPARE(sent.queryItemValue("state"), query);
        if (!query.isEmpty())
            QCOMPARE(order_status::fromState(query), value);
    }

    void orderTimesShowAsSent_data() {
        QTest::addColumn<QString>("createTime");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no zone") << "2024-05-01T08:30:15"
                                 << "2024-05-01 08:30:15";
        QTest::newRow("utc") << "2024-05-01T08:30:15Z"
                             << "2024-05-01 08:30:15";
        QTest::newRow("offset shown in utc") << "2024-05-01T08:30:15+08:00"
                                             << "2024-05-01 00:30:15";
        QTest::newRow("milliseconds") << "2024-05-01T23:59:59.999"
                                      << "2024-05-01 23:59:59";
    }
    void orderTimesShowAsSent() {
        QFETCH(QString, createTime);
        QFETCH(QString, shown);
        QCOMPARE(UserOrder::fromJson(orderJson(createTime)).createTimeText(), shown);
    }

    void strictRecordsFailTheirPage_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("record");
        QJsonObject badTime = orderJson("yesterday");
        QJsonObject numberAmount = orderJson();
        numberAmount["amount"] = 12;
        QTest::newRow("order time") << "/userOrder/userOrderPage" << badTime;
        QTest::newRow("order amount") << "/userOrder/userOrderPage" << numberAmount;
        QTest::newRow("cdk number") << "/sysCdk/cdkPage"
                                    << QJsonObject{{"code", "C"},
                                                   {"item", "cloud_server"},
                                                   {"packageTitle", "p"},
                                                   {"itemNum", "7"},
                                                   {"packageUnit", "天"}};
    }
    void strictRecordsFailTheirPage() {
        QFETCH(QString, path);
        QFETCH(QJsonObject, record);
        server->setReply("GET", path, FakeReply::ok(QJsonObject{{"list", QJsonArray{record}}}));
        if (path.startsWith("/userOrder"))
            QVERIFY_THROWS_EXCEPTION(JsonError, await(UserOrderApi(*api).getUserOrderPage({1, 20})));
        else
            QVERIFY_THROWS_EXCEPTION(JsonError, await(SysCdkApi(*api).getCdkPage({1, 10})));
    }

    void cdkRecordsAndRedemption() {
        const QJsonObject record{{"code", "C1"},           {"item", "cloud_server"}, {"updateTime", QJsonValue()},
                                 {"packageTitle", "云服"}, {"itemNum", 7.9},         {"packageUnit", "天"}};
        server->setReply("GET", "/sysCdk/cdkPage",
                         FakeReply::ok(QJsonObject{{"list", QJsonArray{record}}, {"isNested", true}}));
        const auto page = await(SysCdkApi(*api).getCdkPage({1, 10}));
        QCOMPARE(page.list.size(), 1);
        QCOMPARE(page.list.first().itemNum, 7);
        QVERIFY(!page.list.first().updateTime);
        QVERIFY(page.isNested);
        server->setReply("GET", "/sysCdk/cdkPage", FakeReply::ok(false));
        QVERIFY(await(SysCdkApi(*api).getCdkPage({1, 10})).list.isEmpty());
        server->setReply("POST", "/sysCdk/useCdk", FakeReply::ok());
        await(SysCdkApi(*api).useCdk("ABC"));
        QCOMPARE(server->requests("/sysCdk/useCdk").first().json().toObject(), (QJsonObject{{"code", "ABC"}}));
    }
};

KIVO_TEST(TestWalletRecords)
#include "test_wallet_records.moc"
