#include "reply_counter.h"
#include "test_registry.h"
#include "ui/payment_test_bed.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "controls/verify_code_input.h"
#include "payments/qr_code_view.h"

#include <QBuffer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace kivo;
using namespace kivo::test;

// The payment dialog over a fake server: orders come from a scripted function, pushes from the
// server's WebSocket.
class TestPaymentDialog : public QObject, public PaymentTestBed {
    Q_OBJECT

    QPointer<PaymentDialog> dialog;

    // Every order request, with its pay type; each answers with the next code (or waits on a gate).
    QStringList asked;
    QList<PaymentQRCode> answers;
    Gate *gate = nullptr;
    int gateAt = 0;  // the request the gate holds
    int replied = 0; // order requests answered so far; the dialog has taken each answer in when this counts it
    int successCalls = 0;
    QList<std::pair<QString, QString>> balancePays;

    PaymentQRCode code(const QString &orderNo, int refreshSecond = 60, const QString &qr = QStringLiteral("pay://x")) {
        PaymentQRCode c;
        c.qrCode = qr;
        c.orderNo = orderNo;
        c.refreshSecond = refreshSecond;
        return c;
    }

    PaymentDialog *open(bool allowBalance, const QString &amount = QStringLiteral("30.5"), int tickMs = 1000) {
        PaymentDialog::Options options;
        options.amount = amount;
        options.title = QStringLiteral("请选择支付方式");
        options.allowBalance = allowBalance;
        options.countdownTickMs = tickMs;
        options.onGetQrCode = [this](QString payType) -> QCoro::Task<std::optional<PaymentQRCode>> {
            asked.append(payType);
            const int index = int(asked.size()) - 1;
            if (gate && index == gateAt)
                co_await gate->wait();
            ++replied;
            if (index >= answers.size())
                co_return std::nullopt;
            co_return answers.at(index);
        };
        options.onSuccess = [this] {
            QVERIFY(!dialog || dialog->isClosing());
            ++successCalls;
        };
        options.onBalancePay = [this](QString orderNo, QString smsCode) -> QCoro::Task<void> {
            balancePays.append({orderNo, smsCode});
            co_return;
        };
        dialog = new PaymentDialog(kit->window.get(), paymentServices(), std::move(options));
        dialog->open();
        return dialog;
    }

private slots:
    void init() {
        QVERIFY(startPayment());
        asked.clear();
        answers.clear();
        gate = nullptr;
        gateAt = 0;
        replied = 0;
        successCalls = 0;
        balancePays.clear();
    }
    void cleanup() {
        delete dialog;
        stopPayment();
    }

    void opensWithASpinnerThenShowsTheFirstOrder() {
        answers = {code("A1")};
        open(false);
        QCOMPARE(dialog->currentCodeView(), dialog->spinnerView());
        QCOMPARE(webSocket->listenerCount("pay_notice"), 1);
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        QCOMPARE(asked, QStringList{"WeChat"});
        QCOMPARE(dialog->qrCodeView()->accessibleName(), QStringLiteral("微信支付二维码"));
        QCOMPARE(dialog->countdownText()->text(), QStringLiteral("二维码剩余60秒刷新"));
        QCOMPARE(dialog->orderAmountLabel()->text(), QStringLiteral("¥ 30.5"));
        delete dialog;
        QCOMPARE(webSocket->listenerCount("pay_notice"), 0);
    }

    void countdownRefreshesAfterZero_data() {
        QTest::addColumn<int>("refreshSecond");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("three") << 3 << QStringList{"3", "2", "1", "0"};
        QTest::newRow("zero counts as one") << 0 << QStringList{"1", "0"};
        QTest::newRow("negative counts as one") << -5 << QStringList{"1", "0"};
    }
    void countdownRefreshesAfterZero() {
        QFETCH(int, refreshSecond);
        QFETCH(QStringList, counts);
        answers = {code("A1", refreshSecond), code("A2", 60)};
        // The clock never ticks on its own here: the test ticks it, so no count is missed on a slow machine.
        open(false, "10", 24 * 3600 * 1000);
        QTRY_VERIFY(dialog->countdownText());
        QStringList seen;
        while (asked.size() < 2 && seen.size() <= counts.size()) {
            CountdownText *line = dialog->countdownText();
            QVERIFY(line);
            seen.append(QString::number(line->countdown()));
            auto *clock = line->findChild<QTimer *>();
            QVERIFY(clock);
            QVERIFY(QMetaObject::invokeMethod(clock, "timeout"));
        }
        QCOMPARE(seen, counts);
        QTRY_COMPARE(dialog->countdownText()->text(), QStringLiteral("二维码剩余60秒刷新"));
        QCOMPARE(dialog->paymentCode()->orderNo, QStringLiteral("A2"));
    }

    void aPayTypeSwitchAsksForANewOrderAndAStaleReplyIsDropped() {
        Gate slow;
        gate = &slow;
        answers = {code("W-late"), code("P1", 60, "alipay://p1")};
        open(false);
        QTRY_COMPARE(asked.size(), 1);
        QTest::mouseClick(dialog->payTypeTile("Alipay"), Qt::LeftButton);
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        QCOMPARE(asked, (QStringList{"WeChat", "Alipay"}));
        slow.release();
        QTRY_COMPARE(replied, 2);
        QCOMPARE(dialog->paymentCode()->orderNo, QStringLiteral("P1"));
        QCOMPARE(dialog->qrCodeView()->accessibleName(), QStringLiteral("支付宝支付二维码"));
        // The chosen tile again asks for nothing.
        QTest::mouseClick(dialog->payTypeTile("Alipay"), Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
    }

    void aFailedOrderOffersARefresh() {
        open(false);
        QTRY_COMPARE(dialog->currentCodeView(), dialog->failureView());
        QVERIFY(!dialog->countdownText());
        answers = {PaymentQRCode(), code("A2")};
        QTest::mouseClick(dialog->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
    }

    void onlyAMatchingNoticeSucceeds_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("paid");
        QTest::newRow("this order") << QJsonObject{{"state", "ok"}, {"orderNo", "A1"}} << true;
        QTest::newRow("without order number") << QJsonObject{{"state", "ok"}} << true;
        QTest::newRow("another order") << QJsonObject{{"state", "ok"}, {"orderNo", "Z9"}} << false;
        QTest::newRow("not ok") << QJsonObject{{"state", "fail"}, {"orderNo", "A1"}} << false;
    }
    void onlyAMatchingNoticeSucceeds() {
        QFETCH(QJsonObject, body);
        QFETCH(bool, paid);
        answers = {code("A1")};
        open(false);
        QTRY_VERIFY(dialog->paymentCode());
        // Listeners run in the order they were added: once this one has the notice, the dialog has too.
        int delivered = 0;
        const auto after = webSocket->addListener("pay_notice", [&delivered](const QJsonObject &) { ++delivered; });
        server->sendJson("pay_notice", body);
        QTRY_COMPARE(delivered, 1);
        webSocket->removeListener("pay_notice", after);
        QCOMPARE(dialog->isPaid(), paid);
        QTRY_COMPARE(dialog->successView()->isVisible(), paid);
    }

    void confirmClosesThenCallsBackOnce() {
        answers = {code("A1")};
        open(false, "50");
        QTRY_VERIFY(dialog->paymentCode());
        dialog->handlePaymentNotification({{"state", "ok"}, {"orderNo", "A1"}});
        QVERIFY(dialog->successView()->isVisible());
        QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
        QCOMPARE(successCalls, 1);
        QVERIFY(dialog->isClosing());
    }

    // Closed before any payment the dialog calls nothing back; once paid, any way of closing it goes on to the
    // purchase's success, once. A dialog taken away with its window was closed by nobody.
    void closingCallsBackOnlyOncePaid_data() {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("calls");
        QTest::newRow("unpaid, dismissed") << false << "dismiss" << 0;
        QTest::newRow("unpaid, close icon") << false << "icon" << 0;
        QTest::newRow("paid, dismissed") << true << "dismiss" << 1;
        QTest::newRow("paid, close icon") << true << "icon" << 1;
        QTest::newRow("paid, taken away") << true << "delete" << 0;
    }
    void closingCallsBackOnlyOncePaid() {
        QFETCH(bool, paid);
        QFETCH(QString, how);
        QFETCH(int, calls);
        answers = {code("A1")};
        open(false);
        QTRY_VERIFY(dialog->paymentCode());
        if (paid)
            dialog->handlePaymentNotification({{"state", "ok"}});
        auto *icon = dialog->findChild<QWidget *>("paymentCloseButton");
        QVERIFY(icon);
        // The close icon stays over the success view.
        QVERIFY(icon->isVisible());
        if (how == "dismiss")
            dialog->dismiss();
        else if (how == "icon")
            QTest::mouseClick(icon, Qt::LeftButton);
        else
            delete dialog;
        QCOMPARE(successCalls, calls);
        if (dialog)
            dialog->dismiss();
        QCOMPARE(successCalls, calls);
    }

    void noBalanceWhenDisallowed() {
        answers = {code("A1")};
        open(false);
        QTRY_VERIFY(dialog->paymentCode());
        QCOMPARE(dialog->payTypes(), (QStringList{"WeChat", "Alipay"}));
        QVERIFY(!dialog->payTypeTile("balance"));
        QVERIFY(!dialog->payButton()->isVisible());
        QVERIFY(earlierRequestsArrived(*api, *server));
        QVERIFY(server->requests("/userProperty/getProperty").isEmpty());
    }

    void theBalancePath() {
        PaymentQRCode balanceOrder = code("B1", 60, QString());
        answers = {code("A1"), balanceOrder};
        open(true, "30.5");
        QTRY_COMPARE(dialog->remainingBalance(), QStringLiteral("69.50"));
        QCOMPARE(dialog->balanceValueLabel("手机号码")->text(), QStringLiteral("138****8000"));
        QCOMPARE(dialog->balanceValueLabel("扣减柯币")->text(), QStringLiteral("-30.50"));
        QTRY_VERIFY(dialog->paymentCode());
        Gate slow;
        gate = &slow;
        gateAt = 1;
        QTest::mouseClick(dialog->payTypeTile("balance"), Qt::LeftButton);
        QCOMPARE(dialog->currentCodeView(), dialog->spinnerView());
        QVERIFY(dialog->payButton()->isVisible());
        // No order for the balance yet: nothing to pay.
        QVERIFY(!dialog->payButton()->isActive());
        slow.release();
        QTRY_VERIFY(dialog->payButton()->isActive());
        QCOMPARE(dialog->currentCodeView(), dialog->balanceView());
        QVERIFY(!dialog->countdownText());
        dialog->codeInput()->field()->setText("123456");
        QTest::mouseClick(dialog->payButton(), Qt::LeftButton);
        QTRY_COMPARE(balancePays.size(), 1);
        QCOMPARE(balancePays.first(), (std::pair<QString, QString>{"B1", "123456"}));
        QTRY_VERIFY(!dialog->isPaying());
        QVERIFY(!dialog->isPaid());
    }

    void aCaptchaClosedUnsolvedSendsNothing() {
        answers = {code("A1"), code("B1", 60, QString())};
        server->setReply("GET", "/captcha/get", FakeReply::silence());
        open(true);
        dialog->choosePayType("balance");
        QTRY_VERIFY(dialog->paymentCode());
        QTest::mouseClick(dialog->codeInput()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 2);
        OverlayDialog::openDialogs(kit->host).last()->dismiss();
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 1);
        // The send button is usable again and counts nothing down.
        QTRY_VERIFY(dialog->codeInput()->sendButton()->isEnabled());
        QCOMPARE(dialog->codeInput()->countdown(), 0);
        QVERIFY(server->requests("/sms/sendBalanceSms").isEmpty());
        // A new press opens a new captcha.
        QTest::mouseClick(dialog->codeInput()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 2);
        OverlayDialog::openDialogs(kit->host).last()->dismiss();
    }

    void updateAmountAsksForANewOrder() {
        answers = {code("A1"), code("A2")};
        open(false, "10");
        QTRY_VERIFY(dialog->paymentCode());
        dialog->updateAmount("50");
        QCOMPARE(dialog->orderAmountLabel()->text(), QStringLiteral("¥ 50"));
        QTRY_COMPARE(dialog->paymentCode()->orderNo, QStringLiteral("A2"));
        QCOMPARE(asked.size(), 2);
    }

    void theQrCodeIsDrawnWithItsLogoOnlyOverHttp_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("http") << "logo" << true;
        QTest::newRow("file") << "file:///etc/hostname" << false;
        QTest::newRow("resource") << ":/assets/images/login/wechat.png" << false;
    }
    void theQrCodeIsDrawnWithItsLogoOnlyOverHttp() {
        QFETCH(QString, logo);
        QFETCH(bool, drawn);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        server->setReply("GET", "/logo.png", FakeReply::raw(png, 200, "image/png"));
        if (logo == QLatin1String("logo"))
            logo = server->origin() + "/logo.png";
        QSignalSpy delivered(images.get(), &ImageLoader::delivered);
        QrCodeView view(*images);
        QVERIFY(view.setCode("pay://order/1", logo));
        const QImage plain = view.image();
        if (drawn) {
            QTRY_VERIFY(view.hasLogo());
        } else {
            // A picture over the network asked for after the view's own: once it is here, a local one the view
            // had asked for would have come first.
            bool later = false;
            images->fetch(QUrl(server->origin() + "/logo.png"), {}, &view, [&later](const QImage &) { later = true; });
            QTRY_VERIFY(later);
            QCOMPARE(delivered.size(), 1);
            QCOMPARE(delivered.first().first().toUrl(), QUrl(server->origin() + "/logo.png"));
        }
        QCOMPARE(view.hasLogo(), drawn);
        QCOMPARE(view.image() != plain, drawn);
    }
};

KIVO_TEST(TestPaymentDialog)
#include "test_payment_dialog.moc"
