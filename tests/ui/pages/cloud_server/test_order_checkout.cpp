#include "test_registry.h"
#include "ui/payment_test_bed.h"

#include "api/cloud/cloud_server_renew_order_api.h"
#include "cloud_server/checkout/order_checkout.h"
#include "controls/app_button.h"
#include "controls/verify_code_input.h"
#include "utils/start_detached.h"

#include <QLineEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

// Runs a payment to its end and says so.
QCoro::Task<void> payThrough(QCoro::Task<void> paying, bool *ended) {
    co_await paying;
    *ended = true;
}

} // namespace

// The checkout the purchase, renewal and upgrade pages share, over a fake server whose replies the test holds back
// and lets go in the order it chooses: the price of the latest choice stands, whatever order the replies arrive in;
// a failed order, a failed payment and a closed dialog end in no success; a confirmed payment in one.
class TestOrderCheckout : public QObject, public PaymentTestBed {
    Q_OBJECT

    std::unique_ptr<OrderCheckout> checkout;
    QHash<QString, Gate *> heldPrices; // per cycle: its price reply waits for the gate
    bool payEnded = false;
    int paidCalls = 0;
    QStringList orderFailures;

    // The price request of one choice (a renewal cycle); the fake server names the price after the cycle, and a
    // cycle named "broken" has none.
    OrderCheckout::PriceRequest priceOf(const QString &cycle) {
        ApiService *client = api.get();
        cloud::ServerRenewForm form;
        form.serverId = QStringLiteral("s1");
        form.serverCycleId = cycle;
        form.payType = QStringLiteral("WeChat");
        return [client, form]() -> QCoro::Task<QString> {
            co_return co_await cloud::CloudServerRenewOrderApi(*client).getRenewOrderPrice(form);
        };
    }
    QList<RecordedRequest> prices() const { return server->requests("/cloudServerRenewOrder/getRenewOrderPrice"); }

    OrderCheckout::Order order(bool saysWhenOrderFails = true) {
        ApiService *client = api.get();
        OrderCheckout::Order o;
        o.create = [client](QString payType) -> QCoro::Task<PaymentQRCode> {
            cloud::ServerRenewForm form;
            form.serverId = QStringLiteral("s1");
            form.serverCycleId = QStringLiteral("month");
            form.payType = payType;
            co_return co_await cloud::CloudServerRenewOrderApi(*client).createRenewOrder(form);
        };
        o.payFromBalance = [client](QString orderNo, QString code) -> QCoro::Task<void> {
            co_await cloud::CloudServerRenewOrderApi(*client).balancePay(orderNo, code);
        };
        o.onPaid = [this] { ++paidCalls; };
        if (saysWhenOrderFails)
            o.onOrderFailed = [this](const QString &error) { orderFailures.append(error); };
        return o;
    }
    // The checkout priced at "month"'s price.
    [[nodiscard]] bool priced() {
        checkout->requestPrice(priceOf(QStringLiteral("month")));
        return QTest::qWaitFor([this] { return checkout->price() == QStringLiteral("price-month"); }, kWaitBoundMs);
    }
    void pay(OrderCheckout::Order o) {
        payEnded = false;
        startDetached(payThrough(checkout->pay(kit->window.get(), paymentServices(), std::move(o)), &payEnded));
    }
    PaymentDialog *dialog() const {
        const QList<OverlayDialog *> open = OverlayDialog::openDialogs(kit->host);
        return open.isEmpty() ? nullptr : qobject_cast<PaymentDialog *>(open.first());
    }
    static FakeReply orderReply(const QString &payType) {
        return FakeReply::ok(
            QJsonObject{{"qrCode", "pay://" + payType}, {"orderNo", "R-" + payType}, {"refreshSecond", 60}});
    }

private slots:
    void init() {
        QVERIFY(startPayment());
        checkout = std::make_unique<OrderCheckout>();
        heldPrices.clear();
        payEnded = false;
        paidCalls = 0;
        orderFailures.clear();
        server->setHandler("GET", "/cloudServerRenewOrder/getRenewOrderPrice", [this](const RecordedRequest &request) {
            const QString cycle = request.query.queryItemValue("serverCycleId");
            const FakeReply reply =
                cycle == "broken" ? FakeReply::fail(500, "价格计算失败") : FakeReply::ok("price-" + cycle);
            Gate *gate = heldPrices.value(cycle);
            return gate ? reply.heldBy(gate) : reply;
        });
        server->setHandler("POST", "/cloudServerRenewOrder/createRenewOrder", [](const RecordedRequest &request) {
            return orderReply(request.json()["payType"].toString());
        });
    }
    void cleanup() {
        // A dialog left open would keep its payment waiting for ever.
        if (PaymentDialog *open = dialog()) {
            open->close();
            QTRY_VERIFY(payEnded);
        }
        checkout.reset();
        stopPayment();
    }

    void theLatestChoicesPriceStands_data() {
        QTest::addColumn<QString>("newer");   // the cycle asked for second
        QTest::addColumn<bool>("newerFirst"); // its reply arrives before the older one's
        QTest::addColumn<std::optional<QString>>("shown");
        QTest::newRow("newer reply first") << "year" << true << std::optional<QString>("price-year");
        QTest::newRow("newer reply last") << "year" << false << std::optional<QString>("price-year");
        QTest::newRow("newer fails first") << "broken" << true << std::optional<QString>();
        QTest::newRow("newer fails last") << "broken" << false << std::optional<QString>();
    }
    void theLatestChoicesPriceStands() {
        QFETCH(QString, newer);
        QFETCH(bool, newerFirst);
        QFETCH(std::optional<QString>, shown);
        Gate older;
        Gate later;
        heldPrices = {{"month", &older}, {newer, &later}};
        checkout->requestPrice(priceOf("month"));
        checkout->requestPrice(priceOf(newer));
        QTRY_COMPARE(prices().size(), 2);
        QVERIFY(checkout->isCalculating());
        QVERIFY(!checkout->canPay());
        if (newerFirst) {
            later.release();
            QTRY_VERIFY(!checkout->isCalculating());
            QCOMPARE(checkout->price(), shown);
            older.release();
        } else {
            older.release();
            QTRY_COMPARE(checkout->staleReplies(), 1);
            // The older choice's price never shows, not even for a moment.
            QVERIFY(checkout->isCalculating());
            QVERIFY(!checkout->price());
            later.release();
        }
        QTRY_COMPARE(checkout->staleReplies(), 1);
        QTRY_VERIFY(!checkout->isCalculating());
        QCOMPARE(checkout->price(), shown);
        QCOMPARE(checkout->canPay(), shown.has_value());
    }

    // A choice with nothing to price, or one priced later, drops a reply still on its way.
    void aReplyOnItsWayIsDroppedByWhatFollows_data() {
        QTest::addColumn<bool>("later");
        QTest::newRow("nothing to price") << false;
        QTest::newRow("priced after a pause") << true;
    }
    void aReplyOnItsWayIsDroppedByWhatFollows() {
        QFETCH(bool, later);
        Gate held;
        heldPrices = {{"month", &held}};
        checkout->requestPrice(priceOf("month"));
        QTRY_COMPARE(prices().size(), 1);
        if (later)
            checkout->awaitPrice();
        else
            checkout->clearPrice();
        held.release();
        QTRY_COMPARE(checkout->staleReplies(), 1);
        QVERIFY(!checkout->price());
        QCOMPARE(checkout->isCalculating(), later);
    }

    void withoutAPriceNothingOpens_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("never priced") << "none";
        QTest::newRow("calculating") << "calculating";
        QTest::newRow("failed") << "failed";
    }
    void withoutAPriceNothingOpens() {
        QFETCH(QString, state);
        if (state == "calculating")
            checkout->awaitPrice();
        if (state == "failed") {
            checkout->requestPrice(priceOf("broken"));
            QTRY_VERIFY(!checkout->isCalculating());
        }
        pay(order());
        QTRY_VERIFY(payEnded);
        QVERIFY(!dialog());
        QCOMPARE(server->requestCount("/cloudServerRenewOrder/createRenewOrder"), 0);
    }

    void aConfirmedPaymentSucceedsOnce() {
        QVERIFY(priced());
        pay(order());
        PaymentDialog *open = nullptr;
        QTRY_VERIFY((open = dialog()));
        QCOMPARE(open->amount(), QStringLiteral("price-month"));
        QTRY_COMPARE(open->paymentCode()->orderNo, QStringLiteral("R-WeChat"));
        QCOMPARE(server->lastRequest("/cloudServerRenewOrder/createRenewOrder")->json()["payType"].toString(),
                 QStringLiteral("WeChat"));
        server->sendJson("pay_notice", QJsonObject{{"state", "ok"}, {"orderNo", "R-WeChat"}});
        QTRY_VERIFY(open->successButton()->isVisible());
        QTest::mouseClick(open->successButton(), Qt::LeftButton);
        QTRY_VERIFY(payEnded);
        QCOMPARE(paidCalls, 1);
        QVERIFY(orderFailures.isEmpty());
    }

    void aFailedOrderShowsTheFailedCode_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("says");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("refused, the page says so")
            << FakeReply::fail(500, "库存不足") << true << QStringList{"库存不足"};
        QTest::newRow("refused, the dialog alone") << FakeReply::fail(500, "库存不足") << false << QStringList{};
        QTest::newRow("no order in the reply") << FakeReply::ok("ok") << true << QStringList{"续费订单的响应格式错误"};
    }
    void aFailedOrderShowsTheFailedCode() {
        QFETCH(FakeReply, reply);
        QFETCH(bool, says);
        QFETCH(QStringList, said);
        server->setReply("POST", "/cloudServerRenewOrder/createRenewOrder", reply);
        QVERIFY(priced());
        pay(order(says));
        PaymentDialog *open = nullptr;
        QTRY_VERIFY((open = dialog()));
        QTRY_COMPARE(open->currentCodeView(), open->failureView());
        QVERIFY(!open->paymentCode());
        QCOMPARE(orderFailures, said);
        QVERIFY(!payEnded);
        QCOMPARE(paidCalls, 0);
        // A second try that works gives the code.
        server->setHandler("POST", "/cloudServerRenewOrder/createRenewOrder", [](const RecordedRequest &request) {
            return orderReply(request.json()["payType"].toString());
        });
        open->refreshQRCode();
        QTRY_COMPARE(open->currentCodeView(), open->qrView());
        QCOMPARE(open->paymentCode()->orderNo, QStringLiteral("R-WeChat"));
    }

    void aFailedBalancePaymentLeavesTheOrderUnpaid() {
        Gate held;
        server->setReply("POST", "/cloudServerRenewOrder/balancePay", FakeReply::fail(500, "验证码错误").heldBy(&held));
        QVERIFY(priced());
        pay(order());
        PaymentDialog *open = nullptr;
        QTRY_VERIFY((open = dialog()));
        QTRY_VERIFY(open->paymentCode());
        QTest::mouseClick(open->payTypeTile(PaymentDialog::kBalance), Qt::LeftButton);
        QTRY_VERIFY(open->payButton()->isActive());
        QCOMPARE(open->paymentCode()->orderNo, QStringLiteral("R-balance"));
        open->codeInput()->field()->setText("123456");
        QTest::mouseClick(open->payButton(), Qt::LeftButton);
        QTRY_COMPARE(server->requestCount("/cloudServerRenewOrder/balancePay"), 1);
        QVERIFY(open->isPaying());
        held.release();
        QTRY_VERIFY(!open->isPaying());
        QVERIFY(!open->isPaid());
        QVERIFY(!open->isClosing());
        QVERIFY(open->payButton()->isActive());
        QVERIFY(!payEnded);
        QCOMPARE(paidCalls, 0);
        QCOMPARE(checkout->price(), std::optional<QString>("price-month"));
    }

    void closingTheDialogPaysNothing() {
        QVERIFY(priced());
        pay(order());
        PaymentDialog *open = nullptr;
        QTRY_VERIFY((open = dialog()));
        QTRY_VERIFY(open->paymentCode());
        open->dismiss();
        QTRY_VERIFY(payEnded);
        QCOMPARE(paidCalls, 0);
        // The price stays for another try.
        QVERIFY(checkout->canPay());
        pay(order());
        QTRY_VERIFY(dialog());
    }
};

KIVO_TEST(TestOrderCheckout)
#include "test_order_checkout.moc"
