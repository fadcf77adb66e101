#include "api_test_bed.h"
#include "kit/kit_fixture.h"
#include "reply_counter.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"
#include "ui/store_services_fixture.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/store/cdk_page.h"
#include "pages/store/consume_record_page.h"
#include "pages/store/recharge_options_widget.h"
#include "pages/store/store_dialog.h"
#include "pages/store/store_page.h"
#include "payments/countdown_text.h"
#include "payments/payment_dialog.h"
#include "tooltips/custom_tooltip.h"
#include "views/common_table.h"
#include "views/elided_label.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace kivo;
using namespace kivo::test;

// The store page, its amount picker and its two dialog pages against a scripted server.
class TestStorePages : public QObject, public ApiTestBed {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<StoreServicesFixture> store;
    std::unique_ptr<RecordingNavigator> navigator;

    static QJsonObject order(int n, const QString &state = QStringLiteral("ok")) {
        return {{"id", QString::number(n)}, {"orderNo", QStringLiteral("KV%1").arg(n)},
                {"amount", "10"},           {"payType", "WeChat"},
                {"useType", "recharge"},    {"subject", "柯币充值"},
                {"state", state},           {"createTime", "2024-05-01T08:30:15"}};
    }
    static QJsonObject page(const QJsonArray &list, bool more) { return {{"list", list}, {"isNested", more}}; }

    // The store's top-up dialog over the fake server, showing the code of its first order (of 10).
    PaymentDialog *openTopUp(const QJsonValue &refreshSecond = 60) {
        server->setReply("GET", "/userProperty/getProperty", FakeReply::ok(QJsonObject{{"balance", "0"}}));
        int orders = 0;
        server->setHandler(
            "POST", "/userProperty/balanceRecharge", [orders, refreshSecond](const RecordedRequest &) mutable {
                ++orders;
                return FakeReply::ok(QJsonObject{{"qrCode", QStringLiteral("pay://order/%1").arg(orders)},
                                                 {"orderNo", QStringLiteral("N%1").arg(orders)},
                                                 {"refreshSecond", refreshSecond}});
            });
        auto *page = new StorePage(store->services(), kit->window.get());
        page->resize(kit->window->size());
        page->show();
        QTest::mouseClick(page->actionButton(QStringLiteral("充值")), Qt::LeftButton);
        PaymentDialog *dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = page->rechargeDialog()) != nullptr);
            QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        }();
        return dialog;
    }
    QList<QJsonValue> postedAmounts() const {
        QList<QJsonValue> amounts;
        for (const RecordedRequest &request : server->requests("/userProperty/balanceRecharge"))
            amounts.append(request.json().toObject().value("rechargeAmount"));
        return amounts;
    }

private slots:
    void init() {
        QVERIFY(startApi());
        kit = std::make_unique<KitWindow>();
        store = std::make_unique<StoreServicesFixture>(server->baseUrl(), server->wsUrl());
        navigator = std::make_unique<RecordingNavigator>();
    }
    void cleanup() {
        navigator.reset();
        kit.reset();
        store.reset();
        stopApi();
    }

    void typedAmountsKeepTheCustomCard_data() {
        QTest::addColumn<QStringList>("keystrokes");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("reported");
        QTest::newRow("105 passes 10") << QStringList{"1", "0", "5"} << "105"
                                       << "105";
        QTest::newRow("3000 passes 30 and 300") << QStringList{"3", "0", "0", "0"} << "3000"
                                                << "3000";
        QTest::newRow("1000.5 passes 1000") << QStringList{"1", "0", "0", "0", ".", "5"} << "1000.5"
                                            << "1000.5";
        QTest::newRow("letters vanish") << QStringList{"2", "a", "5"} << "25"
                                        << "25";
        QTest::newRow("two dots report nothing") << QStringList{"1", ".", "2", ".", "3"} << "1.2.3"
                                                 << "";
        QTest::newRow("zero") << QStringList{"0"} << "0"
                              << "0";
        QTest::newRow("a typed point stays") << QStringList{"1", "0", "0", ".", "0"} << "100.0"
                                             << "100.0";
    }
    void typedAmountsKeepTheCustomCard() {
        QFETCH(QStringList, keystrokes);
        QFETCH(QString, field);
        QFETCH(QString, reported);
        QStringList reports;
        auto *picker = new RechargeOptionsWidget([&reports](const RechargeAmount &a) { reports.append(a.text); }, 10,
                                                 kit->window.get());
        picker->setDebounceMs(30);
        picker->setFocusDelayMs(0);
        picker->show();
        QVERIFY(picker->cards().first()->isSelected());
        QTest::mouseClick(picker->customCard(), Qt::LeftButton);
        QTRY_VERIFY(picker->customCard()->field()->hasFocus());
        QCOMPARE(picker->customCard()->field()->text(), QString());
        for (const QString &key : keystrokes) {
            QTest::keyClicks(picker->customCard()->field(), key);
            // The field never leaves the screen while it is typed into.
            QVERIFY(picker->customCard()->isSelected());
            QVERIFY(picker->customCard()->field()->isVisible());
            for (RechargeCard *card : picker->cards())
                QVERIFY(!card->isSelected());
        }
        QCOMPARE(picker->customCard()->field()->text(), field);
        QTRY_VERIFY(!picker->hasPendingReport());
        QCOMPARE(reports, reported.isEmpty() ? QStringList() : QStringList{reported});
    }

    void aPresetNumberHandsBackToItsCardWhenTheFieldIsLeft() {
        QList<double> reports;
        auto *picker = new RechargeOptionsWidget([&reports](const RechargeAmount &a) { reports.append(a.value); }, 10,
                                                 kit->window.get());
        picker->setDebounceMs(30);
        picker->setFocusDelayMs(0);
        auto *other = new QLineEdit(kit->window.get());
        picker->show();
        other->show();
        QTest::mouseClick(picker->customCard(), Qt::LeftButton);
        QTRY_VERIFY(picker->customCard()->field()->hasFocus());
        QTest::keyClicks(picker->customCard()->field(), "30");
        QTRY_COMPARE(reports, QList<double>{30});
        other->setFocus();
        QTRY_VERIFY(picker->cards().at(1)->isSelected());
        QVERIFY(!picker->customCard()->isSelected());
        // The selected preset does nothing on a tap.
        QTest::mouseClick(picker->cards().at(1), Qt::LeftButton);
        QCOMPARE(reports.size(), 1);
    }

    // The amounts answer the keys as the clicks: the arrows move between them, Enter or Space chooses one, and the
    // custom card, chosen, hands the keys to its number field.
    void theAmountsAnswerTheKeys() {
        QList<double> reports;
        auto *picker = new RechargeOptionsWidget([&reports](const RechargeAmount &a) { reports.append(a.value); }, 10,
                                                 kit->window.get());
        picker->setDebounceMs(30);
        picker->setFocusDelayMs(0);
        picker->show();
        kit->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit->window.get()));
        picker->cards().first()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(picker->cards().first()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_VERIFY(picker->cards().at(1)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(picker->cards().at(1)->isSelected());
        QCOMPARE(reports, QList<double>{30});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTRY_VERIFY(picker->customCard()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(picker->customCard()->field()->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), "105");
        QTRY_COMPARE(reports.last(), 105.0);
        QVERIFY(picker->customCard()->isSelected());
    }

    // A typed amount the order can carry exactly is ordered as shown; any other is refused, and the order of
    // the amount before it leaves the screen rather than staying payable.
    void topUpAmountsTypedByTheMember_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QJsonValue>("posted"); // null: nothing ordered
        QTest::newRow("12.5") << "12.5"
                              << "¥ 12.5" << QJsonValue(12.5);
        QTest::newRow("15 digits") << "999999999999999"
                                   << "¥ 999999999999999" << QJsonValue(999999999999999.0);
        QTest::newRow("18 digits") << "123456789012345678"
                                   << "¥ --" << QJsonValue();
        QTest::newRow("20 digits") << "99999999999999999999"
                                   << "¥ --" << QJsonValue();
        QTest::newRow("400 digits") << QString(400, QLatin1Char('9')) << "¥ --" << QJsonValue();
        QTest::newRow("a decimal of 19 digits") << "0.1234567890123456789"
                                                << "¥ --" << QJsonValue();
        QTest::newRow("a tiny decimal") << "0.00000001"
                                        << "¥ --" << QJsonValue();
    }
    void topUpAmountsTypedByTheMember() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QJsonValue, posted);
        PaymentDialog *dialog = openTopUp();
        QCOMPARE(postedAmounts(), QList<QJsonValue>{QJsonValue(10)});
        auto *picker = dialog->findChild<RechargeOptionsWidget *>();
        picker->setDebounceMs(30);
        picker->setFocusDelayMs(0);
        QTest::mouseClick(picker->customCard(), Qt::LeftButton);
        QTRY_VERIFY(picker->customCard()->field()->hasFocus());
        QTest::keyClicks(picker->customCard()->field(), typed);
        QTRY_COMPARE(dialog->orderAmountLabel()->text(), shown);
        if (posted.isNull()) {
            // No code of the earlier order stays to be scanned, and none is asked for.
            QTRY_COMPARE(dialog->currentCodeView(), dialog->failureView());
            QVERIFY(!dialog->paymentCode());
            QTest::mouseClick(dialog->refreshButton(), Qt::LeftButton);
            QTRY_COMPARE(dialog->currentCodeView(), dialog->failureView());
            QCOMPARE(postedAmounts(), QList<QJsonValue>{QJsonValue(10)});
        } else {
            QTRY_COMPARE(postedAmounts().size(), 2);
            QCOMPARE(postedAmounts().last(), posted);
            QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
        }
        // An amount that can be ordered after a refused one is ordered again.
        QTest::keyClick(picker->customCard()->field(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker->customCard()->field(), QStringLiteral("25"));
        QTRY_COMPARE(dialog->orderAmountLabel()->text(), QStringLiteral("¥ 25"));
        QTRY_COMPARE(postedAmounts().last(), QJsonValue(25));
        QTRY_COMPARE(dialog->currentCodeView(), dialog->qrView());
    }

    // The code's period as the server gives it is counted down as given: a period beyond the range of the
    // count never turns into a second, which would create a new order every second.
    void theCodePeriodFromTheServer_data() {
        QTest::addColumn<QJsonValue>("refreshSecond");
        QTest::addColumn<QString>("countdown");
        QTest::newRow("30") << QJsonValue(30) << "二维码剩余30秒刷新";
        QTest::newRow("2^31") << QJsonValue(2147483648.0) << "二维码剩余2147483647秒刷新";
        QTest::newRow("2^32 + 1") << QJsonValue(4294967297.0) << "二维码剩余2147483647秒刷新";
        QTest::newRow("2^53") << QJsonValue(9007199254740992.0) << "二维码剩余2147483647秒刷新";
        QTest::newRow("below zero") << QJsonValue(-4294967295.0) << "二维码剩余1秒刷新";
        QTest::newRow("zero") << QJsonValue(0) << "二维码剩余1秒刷新";
    }
    void theCodePeriodFromTheServer() {
        QFETCH(QJsonValue, refreshSecond);
        QFETCH(QString, countdown);
        PaymentDialog *dialog = openTopUp(refreshSecond);
        QTRY_VERIFY(dialog->countdownText());
        QCOMPARE(dialog->countdownText()->text(), countdown);
    }

    // A top-up paid while the push channel was down: its notice is lost, so the dialog asks the server for its
    // paid orders once the channel is back, or before a new order would replace the code. It shows its success,
    // the store the new balance, and no second order is made for the same amount.
    void aTopUpPaidWhileThePushChannelWasDown_data() {
        QTest::addColumn<bool>("expiresWhileDown");
        QTest::newRow("back before the code expires") << false;
        QTest::newRow("the code expires while down") << true;
    }
    void aTopUpPaidWhileThePushChannelWasDown() {
        QFETCH(bool, expiresWhileDown);
        WebSocketService &channel = *store->webSocket;
        await(channel.connect());
        QTRY_VERIFY(channel.isConnected());
        PaymentDialog *dialog = openTopUp(expiresWhileDown ? 1 : 60);
        auto *storePage = kit->window->findChild<StorePage *>();
        QTRY_COMPARE(storePage->balanceLabel()->text(), QStringLiteral("0"));
        QTRY_VERIFY(dialog->paymentCode());
        const QString orderNo = dialog->paymentCode()->orderNo;

        // The channel drops and comes back only when the test says (as the reconnect timer would).
        channel.setReconnectIntervalMs(24 * 3600 * 1000);
        server->closeWebSockets();
        QTRY_VERIFY(!channel.isConnected());
        // Paid meanwhile: the notice reaches nobody; the server lists the order paid and the balance grown.
        server->sendJson("pay_notice", QJsonObject{{"state", "ok"}, {"orderNo", orderNo}});
        QJsonObject paid = order(1);
        paid.insert("orderNo", orderNo);
        server->setReply("GET", "/userOrder/userOrderPage", FakeReply::ok(page({order(9), paid}, false)));
        server->setReply("GET", "/userProperty/getProperty", FakeReply::ok(QJsonObject{{"balance", "138.5"}}));

        if (expiresWhileDown) {
            // The clock is ticked by hand down to its refresh.
            QPointer<CountdownText> line = dialog->countdownText();
            QVERIFY(line);
            for (int tick = 0; tick < 5 && line && line->isVisible(); ++tick)
                QVERIFY(QMetaObject::invokeMethod(line->findChild<QTimer *>(), "timeout"));
        } else {
            QVERIFY(!dialog->isPaid());
            await(channel.connect());
        }
        QTRY_VERIFY(dialog->successView()->isVisible());
        QVERIFY(dialog->isPaid());
        QTRY_COMPARE(storePage->balanceLabel()->text(), QStringLiteral("138.5"));
        QCOMPARE(server->requestCount("/userProperty/balanceRecharge"), 1);
        const RecordedRequest asked = server->requests("/userOrder/userOrderPage").last();
        QCOMPARE(asked.query.queryItemValue("state"), QStringLiteral("ok"));
    }

    void storeShowsTheBalance_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << QJsonValue(QJsonObject{{"balance", "0"}}) << "0";
        QTest::newRow("thousands") << QJsonValue(QJsonObject{{"balance", "1234567.891"}}) << "1,234,567.891";
        QTest::newRow("number") << QJsonValue(QJsonObject{{"balance", 12.5}}) << "12.5";
        QTest::newRow("false") << QJsonValue(false) << "0";
        QTest::newRow("longest readable")
            << QJsonValue(QJsonObject{{"balance", "999999999999999.99999999"}}) << "999,999,999,999,999.99999999";
        QTest::newRow("400 digits") << QJsonValue(QJsonObject{{"balance", QString(400, '9')}}) << "--";
        QTest::newRow("400 decimals") << QJsonValue(QJsonObject{{"balance", "1." + QString(400, '5')}}) << "--";
        QTest::newRow("not a number") << QJsonValue(QJsonObject{{"balance", "12abc"}}) << "--";
    }
    void storeShowsTheBalance() {
        QFETCH(QJsonValue, body);
        QFETCH(QString, shown);
        server->setReply("GET", "/userProperty/getProperty", FakeReply::ok(body));
        auto *page = new StorePage(store->services(), kit->window.get());
        QCOMPARE(page->balanceLabel()->text(), QStringLiteral("--"));
        page->resize(kit->window->size());
        page->show();
        // "--" shows before the reply too: wait for the reply's balance first.
        QTRY_VERIFY(page->balance() != QStringLiteral("--"));
        QCOMPARE(page->balanceLabel()->text(), shown);
        // The balance shows whole within its card, and the card within the page.
        auto *card = page->findChild<QWidget *>(QStringLiteral("storeBalanceCard"));
        QVERIFY(card);
        QTRY_VERIFY(card->isVisible() && page->balanceLabel()->width() >= page->balanceLabel()->sizeHint().width());
        QLabel *label = page->balanceLabel();
        QVERIFY(card->rect().contains(QRect(label->mapTo(card, QPoint(0, 0)), label->size())));
        QVERIFY(page->rect().contains(QRect(card->mapTo(page, QPoint(0, 0)), card->size())));
    }

    void recordsOpenOnThePaidOrders() {
        server->setReply("GET", "/userOrder/userOrderPage",
                         FakeReply::ok(page({order(1, "refund_ok"), order(2, "odd")}, false)));
        auto *records = new ConsumeRecordPage(*api, kit->window.get());
        records->show();
        QCOMPARE(records->table()->emptyText(), QStringLiteral("加载中..."));
        QTRY_COMPARE(records->table()->rowCount(), 2);
        const QUrlQuery query = server->requests("/userOrder/userOrderPage").first().query;
        QCOMPARE(query.queryItemValue("state"), QStringLiteral("ok"));
        QCOMPARE(query.queryItemValue("pageSize"), QStringLiteral("20"));
        QCOMPARE(records->status(), OrderStatusFilter::ok);
        const UserOrder first = records->records().first();
        QCOMPARE(ConsumeRecordPage::cellTexts(first).at(4), QStringLiteral("退款成功"));
        QCOMPARE(ConsumeRecordPage::cellTexts(records->records().at(1)).at(4), QStringLiteral("全部"));
        QCOMPARE(ConsumeRecordPage::payTypeLabel("cdk"), QStringLiteral("兑换码"));
        QCOMPARE(ConsumeRecordPage::payTypeLabel("PayPal"), QStringLiteral("PayPal"));
        QTest::mouseClick(records->statusButton(OrderStatusFilter::all), Qt::LeftButton);
        QTRY_COMPARE(server->requests("/userOrder/userOrderPage").size(), 2);
        QVERIFY(!server->requests("/userOrder/userOrderPage").last().query.hasQueryItem("state"));
    }

    // The records' dialog keeps the height it has with rows while its first page loads and when there are none:
    // the 450 px table does not shrink to the line of its empty text.
    void theRecordsKeepTheirHeightWhileLoadingOrEmpty_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("loading") << "silence"
                                 << "加载中...";
        QTest::newRow("empty") << "empty"
                               << "暂无数据";
    }
    void theRecordsKeepTheirHeightWhileLoadingOrEmpty() {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QJsonArray rows;
        for (int n = 1; n <= 3; ++n)
            rows.append(order(n));
        server->setReply("GET", "/userOrder/userOrderPage", FakeReply::ok(page(rows, false)));
        OverlayDialog *full = showStoreDialog(kit->window.get(), new ConsumeRecordPage(*api), 980);
        auto *records = full->findChild<ConsumeRecordPage *>();
        QTRY_COMPARE(records->table()->rowCount(), 3);
        QTRY_VERIFY(records->table()->body()->isVisible());
        // Read once the layout has run: on a loaded machine the body shows before it has its height, and the card
        // keeps the height of the first layout (every view of the table shown, clamped to the window) until its
        // queued relayout.
        QTRY_COMPARE(records->table()->body()->height(), 450);
        QTRY_COMPARE(full->panel()->height(), full->panel()->sizeHint().height());
        const int height = full->panel()->height();
        full->close();

        server->setReply("GET", "/userOrder/userOrderPage",
                         reply == "silence" ? FakeReply::silence() : FakeReply::ok(page({}, false)));
        OverlayDialog *dialog = showStoreDialog(kit->window.get(), new ConsumeRecordPage(*api), 980);
        records = dialog->findChild<ConsumeRecordPage *>();
        QTRY_COMPARE(records->table()->emptyText(), shown);
        QTRY_VERIFY(records->table()->emptyView()->isVisible());
        QVERIFY(!records->table()->body()->isVisible());
        QTRY_COMPARE(records->table()->emptyView()->height(), 450);
        QTRY_COMPARE(dialog->panel()->height(), height);
        dialog->close();
    }

    // A filter chosen by keys keeps the focus on its pill, and Escape then closes the records as it did before.
    void aFilterChosenByKeysKeepsTheFocusAndEscapeCloses_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("records") << "records";
        QTest::newRow("none") << "empty";
        QTest::newRow("failed") << "failed";
    }
    void aFilterChosenByKeysKeepsTheFocusAndEscapeCloses() {
        QFETCH(QString, reply);
        server->setReply("GET", "/userOrder/userOrderPage", FakeReply::ok(page({order(1), order(2)}, false)));
        QPointer<OverlayDialog> dialog = showStoreDialog(kit->window.get(), new ConsumeRecordPage(*api), 980);
        auto *records = dialog->findChild<ConsumeRecordPage *>();
        QTRY_COMPARE(records->table()->rowCount(), 2);
        server->setReply("GET", "/userOrder/userOrderPage",
                         reply == "records" ? FakeReply::ok(page({order(3)}, false))
                         : reply == "empty" ? FakeReply::ok(page({}, false))
                                            : FakeReply::fail(500, QStringLiteral("服务器繁忙")));
        auto *expired = records->findChild<QWidget *>(QStringLiteral("statusButton_过期"));
        QVERIFY(expired);
        kit->window->activateWindow();
        expired->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(expired->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(server->requestCount("/userOrder/userOrderPage"), 2);
        QTRY_VERIFY(!records->isLoading());
        QVERIFY2(expired->hasFocus(),
                 QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog || dialog->isClosing() || dialog->isHidden());
    }

    void aFailedPageIsAskedForAgain() {
        server->setReply("GET", "/userOrder/userOrderPage", FakeReply::ok(page({order(1)}, true)));
        auto *records = new ConsumeRecordPage(*api, kit->window.get());
        QTRY_COMPARE(records->records().size(), 1);
        QTRY_VERIFY(!records->isLoading());
        server->setReply("GET", "/userOrder/userOrderPage", FakeReply::fail(500, "忙"));
        const qsizetype before = server->requests("/userOrder/userOrderPage").size();
        records->onTableReachBottom();
        QTRY_VERIFY(!records->isLoading());
        QCOMPARE(server->requests("/userOrder/userOrderPage").last().query.queryItemValue("currentPage"),
                 QStringLiteral("2"));
        server->setReply("GET", "/userOrder/userOrderPage", FakeReply::ok(page({order(2)}, false)));
        records->onTableReachBottom();
        QTRY_COMPARE(records->records().size(), 2);
        QCOMPARE(server->requests("/userOrder/userOrderPage").last().query.queryItemValue("currentPage"),
                 QStringLiteral("2"));
        QVERIFY(server->requests("/userOrder/userOrderPage").size() >= before + 2);
        // No more pages: nothing is asked for.
        const qsizetype after = server->requests("/userOrder/userOrderPage").size();
        records->onTableReachBottom();
        QVERIFY(earlierRequestsArrived(*api, *server));
        QCOMPARE(server->requests("/userOrder/userOrderPage").size(), after);
    }

    void aReplyForAnEarlierFilterIsDropped() {
        // Every order's list waits until the test lets it go; the waiting ones' list answers at once.
        Gate all;
        server->setHandler("GET", "/userOrder/userOrderPage", [&all](const RecordedRequest &request) {
            if (request.query.queryItemValue("state") == QLatin1String("wait"))
                return FakeReply::ok(page({order(7, "wait"), order(8, "wait")}, false));
            return FakeReply::ok(page({order(1, "ok")}, false)).heldBy(&all);
        });
        ReplyCounter replies(api->network());
        auto *records = new ConsumeRecordPage(*api, kit->window.get());
        QTRY_COMPARE(server->requestCount("/userOrder/userOrderPage"), 1);
        records->onStatusChanged(OrderStatusFilter::wait);
        QTRY_COMPARE(records->records().size(), 2);
        all.release();
        QTRY_COMPARE(replies.counts.value("/userOrder/userOrderPage"), 2);
        QCOMPARE(records->records().size(), 2);
        QCOMPARE(records->records().first().orderNo, QStringLiteral("KV7"));
    }

    void redeemTimesAndItems() {
        SysCdkRecord record;
        record.code = "C";
        record.item = "cloud_server";
        record.packageTitle = "云服";
        record.itemNum = 7;
        record.packageUnit = "天";
        QCOMPARE(CDKPage::cellTexts(record), (QStringList{"C", "云服务器", "云服 - 7天", "--"}));
        record.item = "badge";
        record.updateTime = "2024-05-01T08:30:15Z";
        QCOMPARE(CDKPage::cellTexts(record).mid(1), (QStringList{"badge", "云服 - 7天", "2024-05-01 08:30:15"}));
        // A text that is no time is shown as it came instead of ending the client.
        QCOMPARE(CDKPage::timeText(QStringLiteral("昨天")), QStringLiteral("昨天"));
    }

    // A detail longer than its column is cut with an ellipsis; the whole text shows on hover.
    void aLongDetailIsCutToItsColumn() {
        const QString title = QStringLiteral("高性能云服务器豪华套餐（八核十六线程六十四GB内存）");
        const QJsonObject record{{"code", "KIVO-LONG"},   {"item", "cloud_server"}, {"updateTime", QJsonValue::Null},
                                 {"packageTitle", title}, {"itemNum", 30},          {"packageUnit", "天"}};
        server->setReply("GET", "/sysCdk/cdkPage", FakeReply::ok(page({record}, false)));
        OverlayDialog *dialog = showCdkDialog(kit->window.get(), store->services());
        auto *cdk = dialog->findChild<CDKPage *>();
        QTRY_COMPARE(cdk->table()->rowCount(), 1);
        auto *detail = cdk->table()->rowWidget(0)->findChild<ElidedLabel *>();
        QVERIFY(detail);
        const QString whole = title + QStringLiteral(" - 30天");
        QCOMPARE(detail->fullText(), whole);
        QCOMPARE(detail->tooltip()->message(), whole);
        QTRY_VERIFY(detail->text().endsWith(QChar(0x2026)));
        QVERIFY(detail->fontMetrics().horizontalAdvance(detail->text()) <= detail->width());
        QVERIFY(detail->geometry().right() < cdk->table()->rowWidget(0)->width());
    }

    void aRedeemedCodeLandsOnTheCloudServerPage() {
        server->setReply("GET", "/sysCdk/cdkPage", FakeReply::ok(page({}, false)));
        server->setReply("POST", "/sysCdk/useCdk", FakeReply::ok());
        OverlayDialog *dialog = showCdkDialog(kit->window.get(), store->services());
        auto *cdk = dialog->findChild<CDKPage *>();
        QTRY_COMPARE(cdk->table()->emptyText(), QStringLiteral("暂无数据"));
        cdk->codeField()->setText("   ");
        QTest::mouseClick(cdk->exchangeButton(), Qt::LeftButton);
        QVERIFY(earlierRequestsArrived(*store->api, *server));
        QVERIFY(server->requests("/sysCdk/useCdk").isEmpty());
        cdk->codeField()->setText("  KIVO-1  ");
        QTest::mouseClick(cdk->exchangeButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 2);
        QCOMPARE(server->requests("/sysCdk/useCdk").first().json()["code"].toString(), QStringLiteral("KIVO-1"));
        auto *confirm = qobject_cast<ConfirmDialog *>(OverlayDialog::openDialogs(kit->host).last());
        QVERIFY(confirm);
        QCOMPARE(confirm->contentLabel()->text(), QStringLiteral("兑换成功，点击确定前往云服务器页面"));
        confirm->confirm();
        QTRY_VERIFY(OverlayDialog::openDialogs(kit->host).isEmpty());
        QCOMPARE(navigator->paths, QStringList{"/cloud-server"});
        QCOMPARE(store->serverListRefreshes, 1);
    }
};

KIVO_TEST(TestStorePages)
#include "test_store_pages.moc"
