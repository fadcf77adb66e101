#include "server_order_fixture.h"
#include "test_registry.h"

#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/server_manage/components/resource_lines_card.h"
#include "cloud_server/server_manage/renewal/renewal_server_card.h"
#include "cloud_server/server_manage/renewal/server_renewal_page.h"
#include "cloud_server/widgets/coupon_section.h"
#include "cloud_server/widgets/purchase_cycle_section.h"
#include "controls/app_button.h"
#include "controls/number_input.h"

#include <QLabel>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The renewal page: its first price after the cycle section's own report, the cycle, quantity and coupon
// reactions, the server card, the price that must belong to the present choice, and paying.
class TestServerRenewalPage : public QObject, ServerOrderFixture {
    Q_OBJECT

    // The price the fake server names for a renewal query: cycle, quantity and coupon.
    static QString priceFor(const QUrlQuery &query) {
        return QStringLiteral("%1-%2-%3")
            .arg(query.queryItemValue("serverCycleId"), query.queryItemValue("buyNum"),
                 query.queryItemValue("userCouponId"));
    }
    void scriptPrices() {
        server->setHandler("GET", "/cloudServerRenewOrder/getRenewOrderPrice",
                           [](const RecordedRequest &request) { return FakeReply::ok(priceFor(request.query)); });
    }
    QList<RecordedRequest> prices() const { return server->requests("/cloudServerRenewOrder/getRenewOrderPrice"); }

    ServerRenewalPage *open() {
        auto *page = new ServerRenewalPage(orderServices(), "s1");
        show(page);
        return page;
    }
    // The page once the first cycle is priced; null when it is not.
    ServerRenewalPage *openPriced() {
        auto *page = open();
        return QTest::qWaitFor([page] { return page->price() == QStringLiteral("c-month-1-"); }, kWaitBoundMs)
                   ? page
                   : nullptr;
    }
    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(30, 20)); }
    static QWidget *cycleCard(ServerRenewalPage *page, int index) { return page->cycleSection()->cards().at(index); }

private slots:
    void init() {
        QVERIFY(startOrderFixture());
        scriptPrices();
    }
    void cleanup() { stopOrderFixture(); }

    void theFirstPriceFollowsTheCycleSectionsOwnReport() {
        listedServer();
        server->setReply("GET", "/cloudServerCycle/getCycleList",
                         FakeReply::ok(QJsonArray{PurchaseCatalogue::cycle("c-month", "月付", "月", "1")}));
        // Read before any reply can arrive.
        auto *page = new ServerRenewalPage(orderServices(), "s1");
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: ¥--"));
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        QVERIFY(page->quantityBlock()->isHidden());
        QCOMPARE(prices().size(), 0);
        show(page);
        QTRY_COMPARE(page->price(), std::optional<QString>("c-month-1-"));
        QCOMPARE(prices().size(), 1);
        const QUrlQuery query = prices().first().query;
        QCOMPARE(query.queryItemValue("serverId"), QStringLiteral("s1"));
        QCOMPARE(query.queryItemValue("payType"), QStringLiteral("WeChat"));
        QVERIFY(!query.hasQueryItem("userCouponId"));
        QCOMPARE(page->buyNum(), 1);
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: ¥c-month-1-"));
        QVERIFY(page->priceBar()->buyButton()->isActive());
        QVERIFY(page->quantityBlock()->isVisible());
        QCOMPARE(page->quantityInput()->unitLabel()->text(), QStringLiteral("月"));
    }

    void aPermanentCycleHidesTheQuantityAndSetsOne() {
        listedServer();
        auto *page = openPriced();
        QVERIFY(page);
        page->quantityInput()->setValue(3);
        emit page->quantityInput()->changed(3);
        QTRY_COMPARE(page->price(), std::optional<QString>("c-month-3-"));
        tap(cycleCard(page, 2));
        QCOMPARE(page->buyNum(), 1);
        QVERIFY(!page->quantityBlock()->isVisible());
        QTRY_COMPARE(page->price(), std::optional<QString>("c-forever-1-"));
        tap(cycleCard(page, 1));
        QVERIFY(page->quantityBlock()->isVisible());
        QCOMPARE(page->quantityInput()->value(), 1);
        QCOMPARE(page->quantityInput()->unitLabel()->text(), QStringLiteral("年"));
        QCOMPARE(page->quantityHint()->text(), QStringLiteral("选择购买的周期数量"));
        QTRY_COMPARE(page->price(), std::optional<QString>("c-year-1-"));
    }

    void theUnitIsMonthWhenTheCycleIsNotListed() {
        listedServer();
        auto *page = openPriced();
        QVERIFY(page);
        tap(cycleCard(page, 1));
        QCOMPARE(page->cycleUnit(), QStringLiteral("年"));
        server->setReply("GET", "/cloudServerCycle/getCycleList",
                         FakeReply::ok(QJsonArray{PurchaseCatalogue::cycle("c-week", "周付", "周", "1")}));
        page->cycleSection()->fetchCycles();
        QTRY_VERIFY(!page->cycleSection()->isLoading());
        QCOMPARE(page->cycleId(), QStringLiteral("c-year"));
        QCOMPARE(page->cycleUnit(), QStringLiteral("月"));
    }

    void theCardShowsThePlan_data() {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("state");
        QTest::newRow("150 is one core") << QJsonObject{{"cpu", 150}} << "CPU核心: 1 核"
                                         << "当前状态: 正常";
        QTest::newRow("2048 MB is 2 GB") << QJsonObject{{"memory", 2048}} << "运行内存: 2 GB"
                                         << "当前状态: 正常";
        QTest::newRow("expired") << QJsonObject{{"state", "expire"}, {"disk", 1536}} << "储存空间: 1.5 GB"
                                 << "当前状态: 已过期";
        QTest::newRow("limits") << QJsonObject{{"allocationLimit", 3}} << "端口限制: 3 个"
                                << "当前状态: 正常";
    }
    void theCardShowsThePlan() {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, line);
        QFETCH(QString, state);
        listedServer(changes);
        auto *page = open();
        QVERIFY(page->serverCard()->showsServer());
        QVERIFY2(page->serverCard()->card()->lineTexts().contains(line),
                 qPrintable(page->serverCard()->card()->lineTexts().join(" | ")));
        QCOMPARE(page->serverCard()->stateLabel()->text(), state);
        QCOMPARE(page->serverCard()->cycleLabel()->text(), QStringLiteral("扣费周期: 月付"));
    }

    void theCardFollowsTheServerAndReadsMissingWithoutIt() {
        auto record = listedServer({{"expireTime", QJsonValue()}});
        auto *page = open();
        QCOMPARE(page->serverCard()->expiryLabel()->text(), QStringLiteral("到期时间: --"));
        record->expireTime = QDateTime(QDate(2027, 5, 1), QTime(10, 0), Qt::LocalTime);
        record->state = QStringLiteral("normal");
        provider->announceList();
        QTRY_COMPARE(page->serverCard()->expiryLabel()->text(), QStringLiteral("到期时间: 2027-05-01 10:00:00"));
        provider->resetServers();
        QTRY_VERIFY(!page->serverCard()->showsServer());
        QCOMPARE(page->serverCard()->missingLabel()->text(), QStringLiteral("无法获取服务器信息"));
    }

    void aSecondTapOnTheCouponPricesWithoutIt() {
        listedServer();
        auto *page = openPriced();
        QVERIFY(page);
        QTRY_COMPARE(page->couponSection()->cards().size(), 2);
        tap(page->couponSection()->cards().at(0));
        QTRY_COMPARE(page->price(), std::optional<QString>("c-month-1-k1"));
        tap(page->couponSection()->cards().at(0));
        QCOMPARE(page->couponId(), QString());
        QTRY_COMPARE(page->price(), std::optional<QString>("c-month-1-"));
        QVERIFY(!prices().last().query.hasQueryItem("userCouponId"));
    }

    void aFailedPriceReadsNoneAndKeepsRenewingOff() {
        listedServer();
        auto *page = openPriced();
        QVERIFY(page);
        server->setReply("GET", "/cloudServerRenewOrder/getRenewOrderPrice", FakeReply::fail(500, "价格计算失败"));
        tap(cycleCard(page, 1));
        QVERIFY(page->isCalculating());
        QVERIFY(!page->price());
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        QTRY_VERIFY(!page->isCalculating());
        QVERIFY(!page->price());
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: ¥--"));
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        page->renew();
        QVERIFY(!paymentDialog());
        scriptPrices();
        tap(cycleCard(page, 0));
        QTRY_COMPARE(page->price(), std::optional<QString>("c-month-1-"));
        QVERIFY(page->priceBar()->buyButton()->isActive());
    }

    void onlyTheLatestPriceCounts() {
        listedServer();
        auto *page = openPriced();
        QVERIFY(page);
        server->setHandler("GET", "/cloudServerRenewOrder/getRenewOrderPrice", [](const RecordedRequest &request) {
            const FakeReply reply = FakeReply::ok(priceFor(request.query));
            return request.query.queryItemValue("serverCycleId") == "c-year" ? reply.withDelay(300) : reply;
        });
        tap(cycleCard(page, 1));
        tap(cycleCard(page, 0));
        // The year's reply is stale whenever it arrives: the month was asked for before any reply was read.
        QTRY_COMPARE(page->staleReplies(), 1);
        QTRY_VERIFY(!page->isCalculating());
        QCOMPARE(page->price(), std::optional<QString>("c-month-1-"));
    }

    void renewingPaysTheChoiceAndReloadsTheList() {
        listedServer({{"state", "expire"}});
        server->setHandler("POST", "/cloudServerRenewOrder/createRenewOrder", [](const RecordedRequest &request) {
            const QString payType = request.json()["payType"].toString();
            return FakeReply::ok(
                QJsonObject{{"qrCode", "pay://" + payType}, {"orderNo", "R-" + payType}, {"refreshSecond", 60}});
        });
        auto *page = openPriced();
        QVERIFY(page);
        tap(cycleCard(page, 1));
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        PaymentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = paymentDialog()));
        QCOMPARE(dialog->amount(), QStringLiteral("c-year-1-"));
        QTRY_COMPARE(server->requestCount("/cloudServerRenewOrder/createRenewOrder"), 1);
        const QJsonValue order = server->requests("/cloudServerRenewOrder/createRenewOrder").first().json();
        QCOMPARE(order["serverCycleId"].toString(), QStringLiteral("c-year"));
        QCOMPARE(order["payType"].toString(), QStringLiteral("WeChat"));
        payAndConfirm(dialog);
        QTRY_COMPARE(refreshes, 1);
        QVERIFY(toasts->texts(ToastType::success).contains(QStringLiteral("续费成功")));
        QCOMPARE(page->cycleId(), QStringLiteral("c-year"));
    }

    void aFailedOrderSaysSoAndGivesNoCode() {
        listedServer();
        server->setReply("POST", "/cloudServerRenewOrder/createRenewOrder", FakeReply::fail(500, "库存不足"));
        auto *page = openPriced();
        QVERIFY(page);
        page->renew();
        PaymentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = paymentDialog()));
        QTRY_VERIFY(toasts->texts(ToastType::error).contains(QStringLiteral("创建订单失败: 库存不足")));
        QTRY_VERIFY(!dialog->isLoading());
        // One failure, one toast.
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("创建订单失败: 库存不足")});
        QVERIFY(!dialog->paymentCode());
        QCOMPARE(refreshes, 0);
    }
};

KIVO_TEST(TestServerRenewalPage)
#include "test_server_renewal_page.moc"
