#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/cloud_crawl_test.h"

#include "cloud_server/select_game_page.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/select_package/select_package_page.h"
#include "cloud_server/widgets/column_grid.h"
#include "controls/app_button.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "payments/payment_dialog.h"
#include "routes/app_router.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the rented servers outside their management: the home page with the member's servers,
// buying one (the game, then its package and the order), and renewing and upgrading one.
class TestCrawlCloudServers : public CloudCrawlTest {
    Q_OBJECT

private slots:

    // The servers' area around its pages is crawled once, on the home page.
    void home() {
        ClientCrawler *c = crawler.get();
        crawler->crawl(crawler->route(QStringLiteral("/cloud-server"), {}, [c] { return c->routeArea(); }));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The member picks the first game, names the server, orders it and is asked how to pay; the payment
    // dialog is crawled.
    void buying() {
        QVERIFY(crawler->visit(crawler->route(QStringLiteral("/cloud-server/select-game"))));
        auto *games = qobject_cast<SelectGamePage *>(ui.router->currentPage());
        QVERIFY(games);
        QTRY_VERIFY(!games->grid()->items().isEmpty());
        crawler->click(games->grid()->items().at(0));
        SelectPackagePage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<SelectPackagePage *>(ui.router->currentPage())));
        QTRY_VERIFY(page->price());
        QVERIFY(crawler->settle());
        crawler->click(page->nameField());
        QTest::keyClicks(page->nameField(), QStringLiteral("crawl server"));
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QPointer<SelectPackagePage> shown(page);
        // The order's payment dialog, brought up again with the buy button after an action closed it.
        const auto payment = [this]() -> PaymentDialog * {
            for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
                if (auto *found = qobject_cast<PaymentDialog *>(dialog); found && !found->isClosing())
                    return found;
            return nullptr;
        };
        CrawlPlace order;
        order.name = QStringLiteral("the order's payment");
        order.scope = [payment] {
            PaymentDialog *dialog = payment();
            return dialog ? QWidgetList{dialog->panel()} : QWidgetList{};
        };
        order.isShown = [payment] { return payment() && payment()->isVisible(); };
        order.open = [this, shown, payment] {
            if (!payment() && shown && shown->isVisible() && shown->priceBar()->buyButton()->isActive())
                crawler->click(shown->priceBar()->buyButton());
        };
        crawler->crawl(order);
        crawler->closeDialogs();
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void pages_data() {
        QTest::addColumn<QString>("location");
        QTest::newRow("select-game") << QStringLiteral("/cloud-server/select-game");
        QTest::newRow("select-package") << QStringLiteral("/cloud-server/select-package/g1/方块世界");
        // Running, expired long ago, and bought for good.
        QTest::newRow("renewal") << QStringLiteral("/cloud-server/manage/cs-1002/renewal");
        QTest::newRow("renewal, expired") << QStringLiteral("/cloud-server/manage/cs-1004/renewal");
        QTest::newRow("upgrade") << QStringLiteral("/cloud-server/manage/cs-1002/upgrade");
        QTest::newRow("upgrade, permanent") << QStringLiteral("/cloud-server/manage/cs-1005/upgrade");
    }
    void pages() {
        QFETCH(QString, location);
        crawler->crawl(crawler->route(location));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlCloudServers)
#include "test_crawl_cloud_servers.moc"
