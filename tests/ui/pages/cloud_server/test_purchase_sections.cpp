#include "api_test_bed.h"
#include "kit/kit_fixture.h"
#include "purchase_catalogue.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "cloud_server/purchase/server_package_section.h"
#include "cloud_server/widgets/coupon_section.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/processor_node_selector.h"
#include "cloud_server/widgets/purchase_cycle_section.h"
#include "models/cloud/server_package.h"
#include "tooltips/custom_tooltip.h"

#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The node and package choice and the cycle and coupon sections, each on its own over a fake server.
class TestPurchaseSections : public QObject, public ApiTestBed {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    template <typename T> T *show(T *widget) {
        widget->setParent(kit->window.get());
        widget->resize(1000, 400);
        widget->show();
        return widget;
    }
    static QStringList labels(const QWidget *card, const QString &name) {
        QStringList texts;
        for (auto *label : card->findChildren<QLabel *>(name))
            texts.append(label->text());
        return texts;
    }

private slots:
    void init() {
        QVERIFY(startApi());
        PurchaseCatalogue::script(*server);
        kit = std::make_unique<KitWindow>();
    }
    void cleanup() {
        kit.reset();
        stopApi();
    }

    void packageCardLines_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QStringList>("lines");
        QJsonObject odd = PurchaseCatalogue::package("p", "t", 0);
        odd["cpu"] = 150;
        odd["memory"] = 1536;
        odd["disk"] = 10240;
        odd["backups"] = 0;
        QTest::newRow("fractions dropped, db and backups of 0 shown")
            << odd << QStringList{"锐龙 7950X",     "CPU核心：1 核",    "运行内存：1 G",  "储存空间：10 G",
                                  "端口数量：1 个", "数据库数量：0 个", "备份数量：0 个", "适合好友联机"};
        QTest::newRow("absent db and backups leave their lines out")
            << PurchaseCatalogue::package("p", "t", std::nullopt)
            << QStringList{"锐龙 7950X",     "CPU核心：2 核",  "运行内存：4 G",
                           "储存空间：20 G", "端口数量：1 个", "适合好友联机"};
    }
    void packageCardLines() {
        QFETCH(QJsonObject, json);
        QFETCH(QStringList, lines);
        QCOMPARE(ServerPackageSection::specLines(cloud::ServerPackage::fromJson(json)), lines);
        // The card shows exactly these lines.
        auto *section = show(new ServerPackageSection({}));
        ServerPackageSection::State state;
        state.isLoadingNodes = false;
        state.isLoadingPackages = false;
        state.packages = {cloud::ServerPackage::fromJson(json)};
        section->setState(state);
        QCOMPARE(labels(section->packageCards().at(0), "packageLine"), lines);
    }

    void chipsAndCardsAreChosenByIdAndPosition() {
        QList<cloud::ProcessorNode> tapped;
        QList<int> cardTaps;
        auto *section = show(new ServerPackageSection(
            {[&](const cloud::ProcessorNode &n) { tapped.append(n); }, [&](int i) { cardTaps.append(i); }, {}, {}}));
        ServerPackageSection::State state;
        state.nodes = {cloud::ProcessorNode{12, "华东"}, cloud::ProcessorNode{13, "华南"}};
        state.isLoadingNodes = false;
        state.selectedNode = cloud::ProcessorNode{12, "华东"};
        state.packages = {cloud::ServerPackage::fromJson(PurchaseCatalogue::package("a", "A")),
                          cloud::ServerPackage::fromJson(PurchaseCatalogue::package("b", "B"))};
        state.isLoadingPackages = false;
        state.selectedPackageIndex = 1;
        section->setState(state);
        const auto chips = section->nodeSelector()->chips();
        QCOMPARE(chips.size(), 2);
        QVERIFY(ProcessorNodeSelector::isChipSelected(chips[0]));
        QVERIFY(!ProcessorNodeSelector::isChipSelected(chips[1]));
        QVERIFY(!ServerPackageSection::isCardSelected(section->packageCards()[0]));
        QVERIFY(ServerPackageSection::isCardSelected(section->packageCards()[1]));
        // The chosen chip and card report again when tapped.
        QTest::mouseClick(chips[0], Qt::LeftButton);
        QTest::mouseClick(section->packageCards()[1], Qt::LeftButton);
        QTest::mouseClick(section->packageCards()[0], Qt::LeftButton);
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped[0].id, 12);
        QCOMPARE(cardTaps, (QList<int>{1, 0}));
        // No chosen node marks no chip.
        state.selectedNode.reset();
        section->setState(state);
        QVERIFY(!ProcessorNodeSelector::isChipSelected(section->nodeSelector()->chips()[0]));
        // A node error replaces the row; the cards stay.
        state.nodesError = QStringLiteral("获取处理器节点失败: 网络错误");
        section->setState(state);
        QCOMPARE(section->nodeError()->state(), LoadStateView::State::error);
        QCOMPARE(section->nodeError()->errorLabel()->text(), *state.nodesError);
        QCOMPARE(section->packageArea()->state(), LoadStateView::State::content);
        QCOMPARE(section->packageCards().size(), 2);
    }

    void theDisabledSelectorIgnoresTaps_data() {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::newRow("with its tooltip")
            << std::optional<QString>("处理器变更将在后续版本推出，请联系客服进行人工升级。");
        QTest::newRow("without a message") << std::optional<QString>();
    }
    void theDisabledSelectorIgnoresTaps() {
        QFETCH(std::optional<QString>, message);
        int taps = 0;
        auto *selector =
            show(new ProcessorNodeSelector({[&](const cloud::ProcessorNode &) { ++taps; }, true, message}));
        selector->setState({cloud::ProcessorNode{12, "华东"}, cloud::ProcessorNode{13, "华南"}}, false, "13");
        QVERIFY(ProcessorNodeSelector::isChipSelected(selector->chips()[1]));
        QTest::mouseClick(selector->chips()[0], Qt::LeftButton);
        QCOMPARE(taps, 0);
        QCOMPARE(selector->tooltip() != nullptr, message.has_value());
        if (message)
            QCOMPARE(selector->tooltip()->message(), *message);
    }

    void cycleBadge_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("badge");
        QTest::newRow("0.85") << "0.85"
                              << "8.5折";
        QTest::newRow("0") << "0"
                           << "0.0折";
        QTest::newRow("1") << "1"
                           << "";
        QTest::newRow("1.00") << "1.00"
                              << "";
        QTest::newRow("a text") << "九折"
                                << "";
    }
    void cycleBadge() {
        QFETCH(QString, discount);
        QFETCH(QString, badge);
        QCOMPARE(PurchaseCycleSection::discountBadge(discount).value_or(QString()), badge);
    }

    void theFirstCycleIsReportedOnlyWhileTheCallerHasNone_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("none held") << "" << QStringList{"c-month"};
        QTest::newRow("one held") << "c-year" << QStringList{};
    }
    void theFirstCycleIsReportedOnlyWhileTheCallerHasNone() {
        QFETCH(QString, held);
        QFETCH(QStringList, reports);
        QStringList seen;
        auto *section = show(new PurchaseCycleSection(*api, [&](const QString &id) { seen.append(id); }));
        section->setSelectedCycleId(held);
        QTRY_COMPARE(section->cards().size(), 3);
        QCOMPARE(seen, reports);
        QCOMPARE(section->cycleList().at(2).unit, QStringLiteral("永久"));
        QCOMPARE(PurchaseCycleSection::isCardSelected(section->cards().at(1)), held == "c-year");
    }

    void couponAmount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("10.00") << "10.00"
                               << "10元";
        QTest::newRow("5") << "5"
                           << "5元";
        QTest::newRow("0.5 keeps its decimals") << "0.5"
                                                << "0.5元";
        QTest::newRow("9.99 keeps its decimals") << "9.99"
                                                 << "9.99元";
    }
    void couponAmount() {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        QCOMPARE(CouponSection::amountText(amount), shown);
        QCOMPARE(CouponSection::validityText("2027-01-31T23:59:59"), QStringLiteral("有效期至2027-01-31"));
    }

    void aSecondTapOnTheChosenCouponReportsNone() {
        QStringList seen;
        auto *section = show(new CouponSection(*api, [&](const QString &id) { seen.append(id); }));
        QTRY_COMPARE(section->cards().size(), 2);
        QTest::mouseClick(section->cards().at(1), Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(seen, QStringList{"k2"});
        // The highlight follows the caller's value only.
        QVERIFY(!CouponSection::isCardSelected(section->cards().at(1)));
        section->setSelectedCouponId("k2");
        QVERIFY(CouponSection::isCardSelected(section->cards().at(1)));
        QTest::mouseClick(section->cards().at(1), Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(seen, (QStringList{"k2", ""}));
    }

    void couponsRefreshAfterAMinuteOnlyWhenHandedValues_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("loads");
        QTest::newRow("60 s: kept") << 60 << 1;
        QTest::newRow("61 s: reloaded") << 61 << 2;
    }
    void couponsRefreshAfterAMinuteOnlyWhenHandedValues() {
        QFETCH(int, seconds);
        QFETCH(int, loads);
        QDateTime now = QDateTime::currentDateTime();
        auto *section = show(new CouponSection(*api, {}, [&now] { return now; }));
        QTRY_VERIFY(section->lastFetchTime());
        now = now.addSecs(seconds);
        QCOMPARE(server->requestCount("/userCoupon/getCoupons"), 1);
        section->setSelectedCouponId(QString());
        QCOMPARE(section->isLoading(), loads == 2);
        QTRY_COMPARE(server->requestCount("/userCoupon/getCoupons"), loads);
        QTRY_VERIFY(!section->isLoading());
    }

    void noCouponRefreshWhileALoadRuns() {
        QDateTime now = QDateTime::currentDateTime();
        auto *section = show(new CouponSection(*api, {}, [&now] { return now; }));
        QTRY_VERIFY(section->lastFetchTime());
        server->setReply("GET", "/userCoupon/getCoupons", FakeReply::silence());
        now = now.addSecs(61);
        section->setSelectedCouponId(QString());
        QTRY_COMPARE(server->requestCount("/userCoupon/getCoupons"), 2);
        now = now.addSecs(600);
        section->setSelectedCouponId("k1");
        QVERIFY(section->isLoading());
        QCOMPARE(section->stateView()->state(), LoadStateView::State::loading);
        QCOMPARE(server->requestCount("/userCoupon/getCoupons"), 2);
    }
};

KIVO_TEST(TestPurchaseSections)
#include "test_purchase_sections.moc"
