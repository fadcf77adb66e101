#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"
#include "ui/whole_client/key_walk.h"

#include "cloud_server/cloud_server_page.h"
#include "cloud_server/select_game_page.h"
#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/select_package/select_package_page.h"
#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list.h"
#include "cloud_server/server_manage/renewal/server_renewal_page.h"
#include "cloud_server/server_manage/upgrade/server_upgrade_page.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/purchase_cycle_section.h"
#include "controls/app_button.h"
#include "dialogs/overlay_dialog.h"
#include "payments/payment_dialog.h"
#include "routes/app_router.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The rented servers with the keyboard alone: a server opened from the home page's list, a renewal and an upgrade
// taken to the payment dialog, and the purchase page's choices in the order they are seen.
class TestCrawlCloudKeys : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    QWidget *window() const { return ui.window.get(); }
    QString location() const { return ui.router->currentLocation(); }
    KeyWalk keys() const { return KeyWalk(window()); }
    static bool named(QWidget *w, const QString &name) { return w && w->objectName() == name; }

    void tabUntil(const std::function<bool(QWidget *)> &wanted) {
        const QString problem = keys().tabUntil(wanted);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void focusShown() {
        const QString problem = keys().focusShownProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    PaymentDialog *payment() const {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
            if (auto *found = qobject_cast<PaymentDialog *>(dialog); found && !found->isClosing())
                return found;
        return nullptr;
    }
    // The home page with its list, the focus on the first card.
    ServerList *homeList() {
        ui.router->go(QStringLiteral("/cloud-server"));
        CloudServerPage *home = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    home = shownChild<CloudServerPage>(window());
                    return home && home->serverList()->view() == ServerList::View::list &&
                           home->serverList()->card(QStringLiteral("cs-1001"));
                },
                kWaitBoundMs) ||
            !crawler->settle())
            return nullptr;
        const QString problem = keys().tabUntil([](QWidget *w) { return qobject_cast<ServerCard *>(w) != nullptr; });
        return problem.isEmpty() ? home->serverList() : nullptr;
    }
    // Arrows down the list to a server's card.
    void arrowTo(ServerList *list, const QString &id) {
        const int target = list->indexOf(id);
        QVERIFY(target >= 0);
        keys().press(Qt::Key_Home);
        for (int i = 0; i < target; ++i)
            keys().press(Qt::Key_Down);
        QVERIFY(named(KeyWalk::focus(), QStringLiteral("serverCard_") + id));
        focusShown();
    }
    // Tab to the price bar's button once it can pay, Enter, and the payment dialog opens; Escape closes it.
    void payByKeys(PurchasePriceBar *bar) {
        QTRY_VERIFY(bar->buyButton()->isActive());
        tabUntil([bar](QWidget *w) { return w == bar->buyButton() || bar->buyButton()->isAncestorOf(w); });
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(payment() && payment()->isVisible());
        QVERIFY(crawler->settle());
        focusShown();
        // Paying from the balance spends: the dialog does not open on it, so the Enter that opened it pays nothing.
        QVERIFY2(KeyWalk::focus() != payment()->payButton(), qPrintable(KeyWalk::describe(KeyWalk::focus())));
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!payment());
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
    }
    void init() {
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    // A server of the list reached with the arrows and opened with Enter.
    void openServerFromList() {
        ServerList *list = homeList();
        QVERIFY(list);
        arrowTo(list, QStringLiteral("cs-1002"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY2(location().startsWith(QStringLiteral("/cloud-server/manage/cs-1002")), qPrintable(location()));
    }

    // The expired server opens on its renewal; a cycle chosen with the arrows, then paid by keys.
    void renewByKeys() {
        ServerList *list = homeList();
        QVERIFY(list);
        arrowTo(list, QStringLiteral("cs-1004"));
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/cloud-server/manage/cs-1004/renewal"));
        ServerRenewalPage *page = nullptr;
        QTRY_VERIFY((page = shownChild<ServerRenewalPage>(window())) && page->cycleSection()->cards().size() > 1);
        QVERIFY(crawler->settle());
        const QList<QWidget *> cycles = page->cycleSection()->cards();
        tabUntil([&cycles](QWidget *w) { return cycles.contains(w); });
        keys().press(Qt::Key_Home);
        QCOMPARE(KeyWalk::focus(), cycles.first());
        keys().press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), cycles.at(1));
        focusShown();
        keys().press(Qt::Key_Space);
        QTRY_VERIFY(PurchaseCycleSection::isCardSelected(cycles.at(1)));
        payByKeys(page->priceBar());
    }

    // An upgrade: a bigger figure typed into a resource's box, then paid by keys.
    void upgradeByKeys() {
        ui.router->go(QStringLiteral("/cloud-server/manage/cs-1002/upgrade"));
        ServerUpgradePage *page = nullptr;
        QTRY_VERIFY((page = shownChild<ServerUpgradePage>(window())) && page->hasServer());
        QVERIFY(crawler->settle());
        tabUntil([](QWidget *w) { return named(w, QStringLiteral("upgradeBox")); });
        auto *box = qobject_cast<QLineEdit *>(KeyWalk::focus());
        QVERIFY(box);
        const int was = box->text().toInt();
        keys().press(Qt::Key_A, Qt::ControlModifier);
        keys().type(QString::number(was + 1));
        QTRY_COMPARE(box->text(), QString::number(was + 1));
        payByKeys(page->priceBar());
    }

    // The game picker's grid moves with the arrows and opens a game with Enter; on the purchase page Tab passes the
    // processor nodes, the plans and the cycles, one stop each, before "购买".
    void buyingInOrder() {
        ui.router->go(QStringLiteral("/cloud-server/select-game"));
        SelectGamePage *games = nullptr;
        QTRY_VERIFY((games = shownChild<SelectGamePage>(window())) && games->grid()->items().size() > 1);
        QVERIFY(crawler->settle());
        const QList<QWidget *> cards = games->grid()->items();
        tabUntil([&cards](QWidget *w) { return cards.contains(w); });
        QCOMPARE(KeyWalk::focus(), cards.first());
        keys().press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), cards.at(1));
        keys().press(Qt::Key_Left);
        QCOMPARE(KeyWalk::focus(), cards.first());
        keys().press(Qt::Key_Return);
        SelectPackagePage *page = nullptr;
        QTRY_VERIFY((page = shownChild<SelectPackagePage>(window())));
        QTRY_VERIFY(page->priceBar()->buyButton()->isActive());
        QVERIFY(crawler->settle());
        tabUntil([page](QWidget *w) { return w == page->nameField(); });
        QStringList stops;
        QStringList rows;
        tabUntil([page, &stops, &rows](QWidget *w) {
            stops << w->objectName();
            // No row of cards is a stop of its own.
            for (QWidget *up = w; up; up = up->parentWidget())
                if (named(up, QStringLiteral("processorNodeSelector")) ||
                    named(up, QStringLiteral("purchaseCycleSection")))
                    if (qobject_cast<QAbstractScrollArea *>(w))
                        rows << KeyWalk::describe(w);
            return w == page->priceBar()->buyButton();
        });
        for (const QString &before :
             {QStringLiteral("nodeChip"), QStringLiteral("packageCard"), QStringLiteral("cycleCard")})
            QVERIFY2(stops.contains(before), qPrintable(stops.join(QLatin1Char(' '))));
        QVERIFY2(rows.isEmpty(), qPrintable(rows.join(QLatin1Char(' '))));
    }
};

KIVO_TEST(TestCrawlCloudKeys)
#include "test_crawl_cloud_keys.moc"
