#include "test_registry.h"

#include "payments/payment_state.h"

#include <QTest>

using namespace kivo;

namespace {

std::optional<PaymentQRCode> order(const QString &orderNo) {
    PaymentQRCode code;
    code.qrCode = QStringLiteral("pay://x");
    code.orderNo = orderNo;
    return code;
}

} // namespace

// The member may scan a code that a pay-type switch or a new amount has since replaced: a notice for any
// order this dialog created means paid; one for an order it never created does not.
class TestPaymentState : public QObject {
    Q_OBJECT

private slots:
    void noticesCountForEveryOrderCreated_data() {
        QTest::addColumn<QStringList>("created"); // in order; the last one is on hand
        QTest::addColumn<QString>("noticed");
        QTest::addColumn<bool>("paid");
        QTest::newRow("the order on hand") << QStringList{"A1", "A2"} << "A2" << true;
        QTest::newRow("an order since replaced") << QStringList{"A1", "A2"} << "A1" << true;
        QTest::newRow("an order of someone else") << QStringList{"A1", "A2"} << "Z9" << false;
        QTest::newRow("nothing created yet") << QStringList{} << "A1" << false;
    }
    void noticesCountForEveryOrderCreated() {
        QFETCH(QStringList, created);
        QFETCH(QString, noticed);
        QFETCH(bool, paid);
        PaymentState state(QStringLiteral("10"), true);
        for (const QString &orderNo : created) {
            state.startOrder();
            state.rememberOrder(order(orderNo));
            state.takeOrder(order(orderNo));
        }
        const QJsonObject notice{{"state", "ok"}, {"orderNo", noticed}};
        QCOMPARE(state.takePaymentNotice(notice), paid);
        QCOMPARE(state.isPaid(), paid);
    }

    // The same orders found among the server's paid ones, as the dialog asks after a lost notice.
    void paidOrdersListedCountForEveryOrderCreated_data() { noticesCountForEveryOrderCreated_data(); }
    void paidOrdersListedCountForEveryOrderCreated() {
        QFETCH(QStringList, created);
        QFETCH(QString, noticed);
        QFETCH(bool, paid);
        PaymentState state(QStringLiteral("10"), false);
        for (const QString &orderNo : created) {
            state.startOrder();
            state.rememberOrder(order(orderNo));
            state.takeOrder(order(orderNo));
        }
        QCOMPARE(state.takePaidOrders({QStringLiteral("Q7"), QString(), noticed}), paid);
        QCOMPARE(state.isPaid(), paid);
        // Paid once: a later listing changes nothing.
        QVERIFY(!state.takePaidOrders({noticed}));
    }
};

KIVO_TEST(TestPaymentState)
#include "test_payment_state.moc"
