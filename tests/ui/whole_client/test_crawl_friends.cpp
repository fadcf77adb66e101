#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "frame/menu/menu.h"
#include "frame/title_bar/custom_close_button.h"
#include "frame/title_bar/title_bar.h"
#include "frame/title_bar/window_buttons.h"
#include "pages/friend/session_item_page.h"
#include "routes/app_router.h"
#include "services/app_exit_service.h"
#include "services/exit_dialog.h"
#include "services/tray_service.h"

#include <QTest>
#include <QTextEdit>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the frame and the friend area: the side menu and title bar, the friend tabs, the
// conversation with 阿柯 and the demo group.
class TestCrawlFriends : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    void crawlPage(const QString &location) {
        crawler->crawl(crawler->route(location));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Once its history has arrived.
    void crawlConversation(const QString &sessionId) {
        AppRouter *router = ui.router.get();
        crawler->crawl(crawler->route(QStringLiteral("/friend/session-item/") + sessionId, {}, nullptr, [router] {
            auto *page = qobject_cast<SessionItemPage *>(router->currentPage());
            return page && !page->messages().isEmpty();
        }));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    void frame() {
        QWidget *window = ui.window.get();
        crawler->crawl(crawler->route(QStringLiteral("/friend/friend-info/online"), {}, [window] {
            QWidgetList frame;
            for (Menu *menu : window->findChildren<Menu *>())
                if (menu->isVisible())
                    frame << menu;
            for (TitleBar *bar : window->findChildren<TitleBar *>())
                if (bar->isVisible())
                    frame << bar;
            return frame;
        }));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The conversation list and its search row stay around every friend page: crawled once, here.
    void friendArea() {
        ClientCrawler *c = crawler.get();
        crawler->crawl(
            crawler->route(QStringLiteral("/friend/friend-info/online"), {}, [c] { return c->routeArea(); }));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void friendTabs_data() {
        QTest::addColumn<QString>("tab");
        for (const char *tab : {"all", "request", "blacklist", "add"})
            QTest::newRow(tab) << QString::fromLatin1(tab);
    }
    void friendTabs() {
        QFETCH(QString, tab);
        crawlPage(QStringLiteral("/friend/friend-info/") + tab);
    }

    void conversationWithAke() { crawlConversation(QStringLiteral("s-ake")); }

    // The title bar's close asks on an overlay that keeps the keys away from the draft behind it.
    void exitQuestionHoldsTheKeys() {
        AppRouter *router = ui.router.get();
        QVERIFY(crawler->visit(crawler->route(QStringLiteral("/friend/session-item/s-ake"), {}, nullptr, [router] {
            auto *page = qobject_cast<SessionItemPage *>(router->currentPage());
            return page && !page->messages().isEmpty();
        })));
        QTextEdit *editor = nullptr;
        for (QTextEdit *edit : router->currentPage()->findChildren<QTextEdit *>())
            if (edit->isVisible() && !edit->isReadOnly())
                editor = edit;
        QVERIFY(editor);
        // Typing needs the window active; a window the crawl opened before may have taken it.
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
        crawler->click(editor);
        QTRY_VERIFY(editor->hasFocus());
        // The crawl of the conversation may have left a draft (an emoji chosen by keys).
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("abc"));
        // Without a tray, the close press asks what to do.
        ui.app.services->tray.setTrayAvailableCheck([] { return false; });
        AppExitService &exit = ui.app.services->exit;
        ui.window->setClosePressHandler([&exit] { exit.handleClosePress(); });
        auto *buttons = ui.window->findChild<WindowButtons *>();
        QVERIFY(buttons);
        crawler->click(buttons->closeButton());
        QTRY_VERIFY(exit.openDialog() && exit.openDialog()->isVisible());

        crawler->checkModalKeys(QStringLiteral("exit question"), exit.openDialog(), {router->currentPage()}, true,
                                editor);
        QTRY_VERIFY(!exit.openDialog());
        QVERIFY(!exit.isExiting());
        QCOMPARE(editor->toPlainText(), QStringLiteral("abc"));
        ui.window->setClosePressHandler({});
        editor->clear();
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    void group() { crawlConversation(QStringLiteral("s-group")); }
};

KIVO_TEST(TestCrawlFriends)
#include "test_crawl_friends.moc"
