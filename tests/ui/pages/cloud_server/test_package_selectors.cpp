#include "api_test_bed.h"
#include "delivered_sizes.h"
#include "kit/kit_fixture.h"
#include "purchase_catalogue.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/egg_selector.h"
#include "cloud_server/widgets/integration_selector.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/package_selector.h"
#include "controls/app_button.h"
#include "images/image_loader.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The deployment-package selectors over a fake server: the eggs' first choice, the mod packs' paging and search.
class TestPackageSelectors : public QObject, public ApiTestBed {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    template <typename T> T *show(T *widget) {
        widget->setParent(kit->window.get());
        widget->resize(1100, 700);
        widget->show();
        return widget;
    }
    QStringList keywords() const {
        QStringList seen;
        for (const RecordedRequest &r : server->requests("/cloudServerIntegration/getIntegration"))
            seen.append(r.query.hasQueryItem("keyword") ? r.query.queryItemValue("keyword", QUrl::FullyDecoded)
                                                        : QStringLiteral("<none>"));
        return seen;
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

    void theFirstEggIsReportedOnceWhileTheCallerHasNone() {
        QStringList seen;
        EggSelector *eggs = nullptr;
        eggs = show(new EggSelector(*api, nullptr, "3", [&](const QString &id) {
            seen.append(id);
            eggs->setEggId(id); // the caller hands its choice back
        }));
        QTRY_COMPARE(seen, QStringList{"1"});
        QCOMPARE(eggs->cards().size(), 2);
        QVERIFY(EggSelector::isCardSelected(eggs->cards().at(0)));
        // A reload while the caller holds an egg reports nothing; a tap reports the egg's decimal id.
        eggs->fetchEggs();
        QTRY_COMPARE(eggs->cards().size(), 2);
        QTRY_VERIFY(!eggs->isLoading());
        QTest::mouseClick(eggs->cards().at(1), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(seen, (QStringList{"1", "2"}));
        QCOMPARE(server->requestCount("/eggs/getEggs/3"), 2);
    }

    // An egg's picture is handed to its card at the size it covers, never whole; the card's upper half shows it.
    void anEggsPictureIsHeldAtTheSizeOfItsCard() {
        server->setReply("GET", "/pictures/egg.png",
                         FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(server->origin() + "/pictures/egg.png");
        QJsonObject egg = PurchaseCatalogue::egg(1, "原版服务端");
        egg["background"] = address.toString();
        server->setReply("GET", "/eggs/getEggs/*", FakeReply::ok(QJsonArray{egg}));
        ImageLoader images;
        const DeliveredSizes delivered(images, address);
        const std::unique_ptr<EggSelector> eggs(show(new EggSelector(*api, &images, "3", [](const QString &) {})));
        QTRY_COMPARE(eggs->cards().size(), 1);
        QWidget *card = eggs->cards().at(0);
        QTRY_VERIFY(!delivered.sizes().isEmpty());
        QTRY_COMPARE(card->grab().toImage().pixelColor(card->width() / 2, card->height() / 4), QColor(Qt::darkGreen));
        const qreal dpr = card->devicePixelRatioF();
        QVERIFY2(delivered.beyond(card->size(), dpr).isEmpty(), qPrintable(delivered.beyond(card->size(), dpr)));
    }

    void modPacksPageWithACounter() {
        QStringList seen;
        auto *packs = show(new IntegrationSelector(*api, nullptr, {"3", [&](const QString &id) { seen.append(id); }}));
        AppButton *paging = packs->pagingButton();
        QTRY_COMPARE(packs->integrations().size(), 10);
        QCOMPARE(paging->options().text, QStringLiteral("加载更多 (1/3页)"));
        QTRY_COMPARE(seen, QStringList{"pack-1"});
        QTest::mouseClick(paging, Qt::LeftButton);
        QTRY_COMPARE(packs->integrations().size(), 20);
        QCOMPARE(paging->options().text, QStringLiteral("加载更多 (2/3页)"));
        QTest::mouseClick(paging, Qt::LeftButton);
        QTRY_COMPARE(packs->integrations().size(), 23);
        QCOMPARE(paging->options().text, QStringLiteral("已加载全部 (3/3页)"));
        QVERIFY(!paging->isActive());
        QCOMPARE(packs->grid()->items().size(), 23);
        QCOMPARE(server->requestCount("/cloudServerIntegration/getIntegration"), 3);
        // The caller never handed the choice back, so each page reports the first pack again, a turn after it
        // is shown.
        QTRY_COMPARE(seen, (QStringList{"pack-1", "pack-1", "pack-1"}));
    }

    void anEmptyResultReadsAllLoaded() {
        server->setReply("GET", "/cloudServerIntegration/getIntegration",
                         FakeReply::ok(QJsonObject{{"list", QJsonArray()}, {"totalPages", 0}}));
        auto *packs = show(new IntegrationSelector(*api, nullptr, {"3", {}}));
        QTRY_COMPARE(packs->stateView()->state(), LoadStateView::State::empty);
        QCOMPARE(packs->stateView()->emptyLabel()->text(), QStringLiteral("暂无可用整合包"));
        QCOMPARE(packs->pagingButton()->options().text, QStringLiteral("已加载全部 (1/0页)"));
    }

    void aFailedLaterPageCanBeAskedForAgain() {
        auto *packs = show(new IntegrationSelector(*api, nullptr, {"3", {}}));
        QTRY_COMPARE(packs->integrations().size(), 10);
        server->setReply("GET", "/cloudServerIntegration/getIntegration", FakeReply::fail(500, "网络错误"));
        QTest::mouseClick(packs->pagingButton(), Qt::LeftButton);
        QTRY_VERIFY(!packs->isLoadingMore());
        QCOMPARE(packs->integrations().size(), 10);
        QCOMPARE(packs->pagingButton()->options().text, QStringLiteral("加载更多 (1/3页)"));
        PurchaseCatalogue::script(*server);
        QTest::mouseClick(packs->pagingButton(), Qt::LeftButton);
        QTRY_COMPARE(packs->integrations().size(), 20);
        const auto last = server->lastRequest("/cloudServerIntegration/getIntegration");
        QCOMPARE(last->query.queryItemValue("currentPage"), QStringLiteral("2"));
    }

    void theSearchWaitsForTheLastKeyAndDropsStaleReplies() {
        auto *packs = show(new IntegrationSelector(*api, nullptr, {"3", {}, 50}));
        QTRY_COMPARE(packs->integrations().size(), 10);
        // Typing within the delay sends only the last text.
        packs->searchField()->setText("星");
        packs->searchField()->setText("星辰");
        QTRY_COMPARE(keywords(), (QStringList{"<none>", "星辰"}));
        QTRY_VERIFY(!packs->isLoading());
        // A slow reply of an earlier search arrives after the later one and is dropped.
        server->setHandler("GET", "/cloudServerIntegration/getIntegration", [](const RecordedRequest &request) {
            const QString keyword = request.query.queryItemValue("keyword", QUrl::FullyDecoded);
            QJsonObject page = PurchaseCatalogue::packPage(keyword == "旧" ? 23 : 3, 1);
            return keyword == "旧" ? FakeReply::ok(page).withDelay(2000) : FakeReply::ok(page);
        });
        packs->searchField()->setText("旧");
        QTRY_COMPARE(keywords().size(), 3);
        packs->searchField()->setText("新");
        QTRY_COMPARE(packs->staleReplies(), 1);
        QCOMPARE(packs->integrations().size(), 3);
        // Clearing the field asks for page 1 without a keyword.
        packs->searchField()->clear();
        QTRY_COMPARE(keywords().last(), QStringLiteral("<none>"));
        QCOMPARE(server->lastRequest("/cloudServerIntegration/getIntegration")->query.queryItemValue("currentPage"),
                 QStringLiteral("1"));
    }

    void switchingKindsMakesTheSelectorsAnew() {
        QString kind = "egg";
        std::optional<QString> egg;
        std::optional<QString> pack;
        PackageSelector *selector = nullptr;
        const auto hand = [&] { selector->setState({kind, egg, pack, "3"}); };
        PackageSelector::Options options;
        options.serverTypes = cloud::ServerType::values();
        options.onPackageTypeChanged = [&](const QString &key) { kind = key, hand(); };
        options.onEggSelected = [&](const QString &id) { egg = id, hand(); };
        options.onIntegrationSelected = [&](const QString &id) { pack = id, hand(); };
        selector = show(new PackageSelector(*api, nullptr, options));
        hand();
        QTRY_COMPARE(egg, std::optional<QString>("1"));
        QVERIFY(PackageSelector::isTabSelected(selector->tabs().at(0)));
        QTest::mouseClick(selector->tabs().at(1), Qt::LeftButton);
        QVERIFY(selector->integrationSelector());
        QTRY_COMPARE(pack, std::optional<QString>("pack-1"));
        QTest::mouseClick(selector->tabs().at(0), Qt::LeftButton);
        QTRY_VERIFY(selector->eggSelector() && selector->eggSelector()->cards().size() == 2);
        QCOMPARE(server->requestCount("/eggs/getEggs/3"), 2);
        QVERIFY(EggSelector::isCardSelected(selector->eggSelector()->cards().at(0)));
        QCOMPARE(egg, std::optional<QString>("1"));
    }
};

KIVO_TEST(TestPackageSelectors)
#include "test_package_selectors.moc"
