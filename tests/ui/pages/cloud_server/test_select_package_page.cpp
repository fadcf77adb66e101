#include "kit/kit_fixture.h"
#include "purchase_catalogue.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"
#include "ui/recording_navigator.h"

#include "cloud_server/purchase/server_package_section.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/select_package/select_package_page.h"
#include "cloud_server/widgets/coupon_section.h"
#include "cloud_server/widgets/package_selector.h"
#include "cloud_server/widgets/processor_node_selector.h"
#include "cloud_server/widgets/purchase_cycle_section.h"
#include "cloud_server/widgets/purchase_quantity_section.h"
#include "controls/app_button.h"
#include "controls/number_input.h"
#include "payments/payment_dialog.h"
#include "services/websocket_service.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The purchase page against a fake server with a small catalogue: the load order, the reactions that re-price,
// the coupon through other changes, the price and package mends, and paying.
class TestSelectPackagePage : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;
    FakeSession session;
    std::unique_ptr<WebSocketService> webSocket;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<RecordingNavigator> navigator;
    int refreshes = 0;

    SelectPackagePage *open() {
        PurchaseServices services{app.core->api, *webSocket,     app.services->images,   app.toaster,
                                  *navigator,    app.core->user, [this] { ++refreshes; }};
        SelectPackageOptions options;
        options.searchDelayMs = 10;
        auto *page = new SelectPackagePage(services, "3", "方块世界", {}, options, kit->window.get());
        page->resize(1200, 760);
        page->show();
        return page;
    }
    // The page once its first price and its first egg have arrived; null when they do not.
    SelectPackagePage *openPriced() {
        auto *page = open();
        const bool ready = QTest::qWaitFor(
            [page] { return page->price().has_value() && page->form().eggId == std::optional<QString>("1"); },
            kWaitBoundMs);
        return ready ? page : nullptr;
    }
    QList<RecordedRequest> prices() const { return server.requests("/cloudServerOrder/getPrice"); }
    static QString expected(const QString &package, const QString &cycle, int count, const QString &coupon = {}) {
        return QStringLiteral("%1-%2-%3-%4").arg(package, cycle).arg(count).arg(coupon);
    }
    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(30, 20)); }

private slots:
    void initTestCase() {
        QVERIFY(server.listen());
        app.build(server);
        session.storedToken = QStringLiteral("t1");
        webSocket = std::make_unique<WebSocketService>(server.wsUrl(), session);
        await(webSocket->connect());
        QTRY_VERIFY(webSocket->isConnected());
    }
    void cleanupTestCase() {
        webSocket.reset();
        app.tearDown();
    }
    void init() {
        server.clearReplies();
        server.clearRequests();
        PurchaseCatalogue::script(server);
        server.setReply("GET", "/userProperty/getProperty",
                        FakeReply::ok(QJsonObject{{"balance", 100}, {"phone", "13800138000"}}));
        kit = std::make_unique<KitWindow>(QSize(1280, 800));
        navigator = std::make_unique<RecordingNavigator>();
        refreshes = 0;
    }
    void cleanup() {
        kit.reset();
        navigator.reset();
    }

    void opensNodesThenPackagesAndPricesOnceBothAreKnown() {
        auto *page = openPriced();
        QVERIFY(page);
        QStringList order;
        for (const RecordedRequest &r : server.requests())
            order.append(r.path);
        const auto at = [&order](const QString &path) { return order.indexOf(path); };
        QCOMPARE(order.count("/nodes/getNodes"), 1);
        QCOMPARE(server.lastRequest("/nodes/getNodes")->query.queryItemValue("isUpgrade"), QStringLiteral("false"));
        QVERIFY(at("/nodes/getNodes") < at("/cloudServerPackage/getPackages"));
        QCOMPARE(server.lastRequest("/cloudServerPackage/getPackages")->query.queryItemValue("nodeId"), "11");
        QCOMPARE(order.count("/cloudServerPackage/getPackages"), 1);
        QCOMPARE(order.count("/cloudServerCycle/getCycleList"), 1);
        QCOMPARE(order.count("/userCoupon/getCoupons"), 1);
        QCOMPARE(order.count("/eggs/getEggs/3"), 1);
        QCOMPARE(prices().size(), 1);
        QCOMPARE(prices().first().query.queryItemValue("payType"), QStringLiteral("WeChat"));
        QCOMPARE(page->priceBar()->priceText(), "价格: ￥" + expected("p11a", "c-month", 1) + " / 月");
        QVERIFY(page->priceBar()->buyButton()->isActive());
        QVERIFY(page->quantitySection()->isVisible());
    }

    void aPermanentCycleHidesTheQuantity() {
        auto *page = openPriced();
        QVERIFY(page);
        page->quantitySection()->numberInput()->plusButton();
        QTest::mouseClick(page->quantitySection()->numberInput()->plusButton(), Qt::LeftButton);
        page->quantitySection()->autoRenewBox()->click();
        QCOMPARE(page->form().buyNum, 2);
        QCOMPARE(page->form().autoRenew, 1);
        tap(page->cycleSection()->cards().at(2));
        QCOMPARE(page->form().serverCycleId, QStringLiteral("c-forever"));
        QCOMPARE(page->form().buyNum, 1);
        QCOMPARE(page->form().autoRenew, 0);
        QVERIFY(!page->quantitySection()->isVisible());
        QTRY_COMPARE(page->priceBar()->priceText(), "价格: ￥" + expected("p11a", "c-forever", 1) + " / 永久");
        // A cycle of another unit afterwards keeps the 1 and 0.
        tap(page->cycleSection()->cards().at(1));
        QVERIFY(page->quantitySection()->isVisible());
        QCOMPARE(page->form().buyNum, 1);
    }

    void whichChangesAskForAPrice_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("prices");
        QTest::newRow("quantity") << "quantity" << true;
        QTest::newRow("coupon") << "coupon" << true;
        QTest::newRow("package") << "package" << true;
        QTest::newRow("cycle") << "cycle" << true;
        QTest::newRow("auto-renewal") << "renew" << false;
        QTest::newRow("name") << "name" << false;
        QTest::newRow("kind tab") << "kind" << false;
        QTest::newRow("egg") << "egg" << false;
    }
    void whichChangesAskForAPrice() {
        QFETCH(QString, change);
        QFETCH(bool, prices);
        auto *page = openPriced();
        QVERIFY(page);
        QTRY_COMPARE(page->couponSection()->cards().size(), 2);
        const int before = int(this->prices().size());
        if (change == "quantity")
            QTest::mouseClick(page->quantitySection()->numberInput()->plusButton(), Qt::LeftButton);
        else if (change == "coupon")
            tap(page->couponSection()->cards().at(0));
        else if (change == "package")
            tap(page->packageSection()->packageCards().at(1));
        else if (change == "cycle")
            tap(page->cycleSection()->cards().at(1));
        else if (change == "renew")
            page->quantitySection()->autoRenewBox()->click();
        else if (change == "name")
            QTest::keyClicks(page->nameField(), "my server");
        else if (change == "kind")
            tap(page->packageSelector()->tabs().at(1));
        else if (change == "egg")
            tap(page->packageSelector()->eggSelector()->cards().at(1));
        QCOMPARE(page->isLoadingPrice(), prices);
        if (prices)
            QTRY_COMPARE(int(this->prices().size()), before + 1);
        QTRY_VERIFY(!page->isLoadingPrice());
        QCOMPARE(int(this->prices().size()), before + (prices ? 1 : 0));
    }

    // The quantity typed over 5 is priced as the member means it, as typed and once the field is left.
    void typedQuantityIsPricedAsMeant_data() {
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("meant");
        QTest::newRow("backspace, then 3") << false << "3" << 3;
        QTest::newRow("007 over the selection") << true << "007" << 7;
    }
    void typedQuantityIsPricedAsMeant() {
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(int, meant);
        auto *page = openPriced();
        QVERIFY(page);
        NumberInput *input = page->quantitySection()->numberInput();
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(input->plusButton(), Qt::LeftButton);
        QCOMPARE(page->form().buyNum, 5);
        QLineEdit *field = input->field();
        QCOMPARE(field->text(), QStringLiteral("5"));
        kit->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(kit->window.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->end(false);
        if (selectAll)
            field->selectAll();
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        QCOMPARE(page->form().buyNum, meant);
        QTRY_COMPARE(page->priceBar()->priceText(), "价格: ￥" + expected("p11a", "c-month", meant) + " / 月");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QString::number(meant));
        QCOMPARE(page->form().buyNum, meant);
    }

    void theCouponStaysUntilTappedAgain() {
        auto *page = openPriced();
        QVERIFY(page);
        QTRY_COMPARE(page->couponSection()->cards().size(), 2);
        tap(page->couponSection()->cards().at(0));
        tap(page->cycleSection()->cards().at(1));
        QTest::mouseClick(page->quantitySection()->numberInput()->plusButton(), Qt::LeftButton);
        tap(page->packageSection()->packageCards().at(1));
        QTRY_COMPARE(page->priceBar()->priceText(), "价格: ￥" + expected("p11b", "c-year", 2, "k1") + " / 年");
        const QList<RecordedRequest> asked = prices();
        for (qsizetype i = asked.size() - 4; i < asked.size(); ++i)
            QCOMPARE(asked.at(i).query.queryItemValue("userCouponId"), QStringLiteral("k1"));
        QVERIFY(CouponSection::isCardSelected(page->couponSection()->cards().at(0)));
        tap(page->couponSection()->cards().at(0));
        QTRY_VERIFY(!page->isLoadingPrice());
        QVERIFY(!prices().last().query.hasQueryItem("userCouponId"));
        QVERIFY(!page->form().userCouponId);
        QVERIFY(!CouponSection::isCardSelected(page->couponSection()->cards().at(0)));
    }

    void aPriceThatIsNoTextLeavesBuyingOff_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("a number") << FakeReply::ok(12.5);
        QTest::newRow("a failure") << FakeReply::fail(500, "价格计算失败");
        QTest::newRow("no body") << FakeReply::ok();
    }
    void aPriceThatIsNoTextLeavesBuyingOff() {
        QFETCH(FakeReply, reply);
        server.setReply("GET", "/cloudServerOrder/getPrice", reply);
        auto *page = open();
        QTRY_COMPARE(prices().size(), 1);
        QTRY_VERIFY(!page->isLoadingPrice());
        QVERIFY(!page->price());
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: -- / 月"));
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        // Any later change asks again.
        PurchaseCatalogue::script(server);
        tap(page->cycleSection()->cards().at(1));
        QTRY_VERIFY(page->price());
        QVERIFY(page->priceBar()->buyButton()->isActive());
    }

    void aLatePriceOfAnEarlierChoiceIsDropped() {
        auto *page = openPriced();
        QVERIFY(page);
        server.setHandler("GET", "/cloudServerOrder/getPrice", [](const RecordedRequest &request) {
            const FakeReply reply = FakeReply::ok(PurchaseCatalogue::priceFor(request.query));
            return request.query.queryItemValue("serverCycleId") == "c-year" ? reply.withDelay(300) : reply;
        });
        tap(page->cycleSection()->cards().at(1));
        tap(page->cycleSection()->cards().at(0));
        QTRY_COMPARE(page->staleReplies(), 1);
        QCOMPARE(*page->price(), expected("p11a", "c-month", 1));
    }

    void anotherNodeClearsThePackageUntilItsOwnArrive() {
        auto *page = openPriced();
        QVERIFY(page);
        server.setReply("GET", "/cloudServerPackage/getPackages", FakeReply::ok(QJsonArray()).withDelay(200));
        tap(page->packageSection()->nodeSelector()->chips().at(1));
        QVERIFY(page->form().serverPackageId.isEmpty());
        QVERIFY(!page->price());
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        QTRY_VERIFY(!page->isLoadingPrice());
        QCOMPARE(server.lastRequest("/cloudServerPackage/getPackages")->query.queryItemValue("nodeId"), "12");
        QVERIFY(page->form().serverPackageId.isEmpty());
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: -- / 月"));
        // The chosen node tapped again loads its packages again and takes the first.
        PurchaseCatalogue::script(server);
        tap(page->packageSection()->nodeSelector()->chips().at(1));
        QTRY_COMPARE(page->form().serverPackageId, QStringLiteral("p12a"));
        QTRY_VERIFY(page->price());
    }

    void eachOrderCarriesTheDialogsPayTypeAndSuccessGoesHome() {
        server.setHandler("POST", "/cloudServerOrder/createOrder", [](const RecordedRequest &request) {
            return FakeReply::ok(QJsonObject{{"qrCode", "pay://" + request.json()["payType"].toString()},
                                             {"orderNo", "N-" + request.json()["payType"].toString()},
                                             {"logoSrc", ""},
                                             {"refreshSecond", 60}});
        });
        auto *page = openPriced();
        QVERIFY(page);
        QTRY_COMPARE(page->couponSection()->cards().size(), 2);
        tap(page->couponSection()->cards().at(1));
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        QTRY_COMPARE(OverlayDialog::openDialogs(kit->host).size(), 1);
        auto *dialog = qobject_cast<PaymentDialog *>(OverlayDialog::openDialogs(kit->host).first());
        QVERIFY(dialog);
        QCOMPARE(dialog->amount(), *page->price());
        QTRY_COMPARE(server.requestCount("/cloudServerOrder/createOrder"), 1);
        QTRY_VERIFY(dialog->paymentCode());
        QTest::mouseClick(dialog->payTypeTile("Alipay"), Qt::LeftButton);
        QTRY_COMPARE(server.requestCount("/cloudServerOrder/createOrder"), 2);
        const QList<RecordedRequest> orders = server.requests("/cloudServerOrder/createOrder");
        QCOMPARE(orders.at(0).json()["payType"].toString(), QStringLiteral("WeChat"));
        QCOMPARE(orders.at(1).json()["payType"].toString(), QStringLiteral("Alipay"));
        for (const RecordedRequest &order : orders) {
            QCOMPARE(order.json()["userCouponId"].toString(), QStringLiteral("k2"));
            QCOMPARE(order.json()["eggId"].toString(), QStringLiteral("1"));
        }
        for (const RecordedRequest &price : prices())
            QCOMPARE(price.query.queryItemValue("payType"), QStringLiteral("WeChat"));
        QTRY_COMPARE(dialog->paymentCode()->orderNo, QStringLiteral("N-Alipay"));
        server.sendJson("pay_notice", QJsonObject{{"state", "ok"}, {"orderNo", "N-Alipay"}});
        QTRY_VERIFY(dialog->isPaid());
        QTRY_VERIFY(dialog->successButton()->isVisible());
        QTest::mouseClick(dialog->successButton(), Qt::LeftButton);
        QTRY_COMPARE(refreshes, 1);
        QCOMPARE(navigator->paths, QStringList{"/cloud-server"});
    }
};

KIVO_TEST(TestSelectPackagePage)
#include "test_select_package_page.moc"
