#include "server_order_fixture.h"
#include "test_registry.h"
#include "theme_shots.h"

#include "cloud_server/server_manage/reinstall/package_info_card.h"
#include "cloud_server/server_manage/reinstall/server_reinstall_page.h"
#include "cloud_server/server_manage/renewal/server_renewal_page.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "cloud_server/server_manage/upgrade/server_upgrade_page.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/coupon_section.h"
#include "cloud_server/widgets/integration_selector.h"
#include "cloud_server/widgets/package_selector.h"
#include "cloud_server/widgets/purchase_cycle_section.h"

#include <QStackedWidget>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The renewal, upgrade and reinstall pages inside the management shell, in the dark and light themes, under
// tests/gallery/ of the build tree.
class TestServerOrderGallery : public QObject, ServerOrderFixture {
    Q_OBJECT

    void inShell(const QString &key, QWidget *child) {
        auto *shell = new ServerManagePage(services(), "s1");
        RouteState state;
        state.path = "/cloud-server/manage/s1/" + key;
        shell->setRouteState(state);
        shell->outlet()->addWidget(child);
        show(shell);
    }

    template <typename Build> void shoot(const QString &name, Build build) {
        shootThemes(window.get(), name, build, [] {});
    }

private slots:
    void init() {
        QVERIFY(startOrderFixture());
        window->resize(1280, 900);
        server->setHandler("GET", "/cloudServerRenewOrder/getRenewOrderPrice", [](const RecordedRequest &request) {
            return FakeReply::ok(request.query.hasQueryItem("userCouponId") ? "89.90" : "99.90");
        });
        server->setReply("GET", "/servers/getUpgradationPrice", FakeReply::ok("36.50"));
        server->setReply("GET", "/pictures/pack.png",
                         FakeReply::raw(pngBytes(QSize(640, 200), QColor(40, 110, 140)), 200, "image/png"));
    }
    void cleanup() { stopOrderFixture(); }

    void renewalWithACoupon() {
        listedServer({{"state", "expire"}, {"expireTime", "2026-12-12T09:30:00"}});
        shoot("order_renewal_coupon", [this] {
            auto *page = new ServerRenewalPage(orderServices(), "s1");
            inShell("renewal", page);
            QTRY_COMPARE(page->couponSection()->cards().size(), 2);
            QTRY_VERIFY(page->price());
            QTest::mouseClick(page->couponSection()->cards().at(0), Qt::LeftButton, {}, QPoint(30, 20));
            QTRY_COMPARE(page->price(), std::optional<QString>("89.90"));
        });
    }

    void renewalForEver() {
        listedServer();
        shoot("order_renewal_permanent", [this] {
            auto *page = new ServerRenewalPage(orderServices(), "s1");
            inShell("renewal", page);
            QTRY_COMPARE(page->cycleSection()->cards().size(), 3);
            QTest::mouseClick(page->cycleSection()->cards().at(2), Qt::LeftButton, {}, QPoint(30, 20));
            QTRY_COMPARE(page->price(), std::optional<QString>("99.90"));
        });
    }

    void upgradeMidChoice() {
        listedServer({{"cpu", 150}, {"memory", 4096}});
        shoot("order_upgrade", [this] {
            auto *page = new ServerUpgradePage(orderServices(), "s1", ServerUpgradeOptions{0, {}});
            inShell("upgrade", page);
            QTRY_VERIFY(!page->isLoadingNodes());
            page->chooseValue(UpgradeResources::Memory, 8);
            page->chooseValue(UpgradeResources::Disk, 40);
            QTRY_VERIFY(page->canUpgrade());
        });
    }

    void reinstallWithTheModPackCard() {
        listedServer({{"packageType", "integration"}, {"integrationId", "pack-2"}, {"eggId", 2}});
        server->setReply("GET", "/servers/getIntegrationPackage/s1",
                         FakeReply::ok(QJsonObject{{"packageType", "integration"},
                                                   {"image", server->origin() + "/pictures/pack.png"},
                                                   {"nestId", 3},
                                                   {"integrationId", "pack-2"},
                                                   {"cloudServerIntegration",
                                                    QJsonObject{{"id", "pack-2"},
                                                                {"integrationName", "整合包2"},
                                                                {"introduction", "科技与魔法并存的生存冒险\n第二行"},
                                                                {"gameVersion", "1.20.1"},
                                                                {"core", "Anvil"},
                                                                {"isTest", "true"},
                                                                {"like", 128},
                                                                {"step", 6},
                                                                {"nicknameCode", "作者2"},
                                                                {"clientUrl", "https://downloads.example/client.zip"}}},
                                                   {"myLikeRecord", QJsonObject{{"isLike", true}}}}));
        shoot("order_reinstall", [this] {
            auto *page = new ServerReinstallPage(orderServices(), "s1", 10);
            inShell("reinstall", page);
            QTRY_VERIFY(page->infoCard() && page->infoCard()->hasPicture());
            QTRY_VERIFY(page->packageSelector()->integrationSelector() &&
                        page->packageSelector()->integrationSelector()->grid()->items().size() == 10);
        });
    }
};

KIVO_TEST(TestServerOrderGallery)
#include "test_server_order_gallery.moc"
