#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/cloud_crawl_test.h"

#include "cloud_server/server_manage/console/command_input.h"
#include "cloud_server/server_manage/console/server_console_page.h"
#include "routes/app_router.h"
#include "terminal/terminal_model.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the management of the member's running server: its shell with the dashboard, the console
// with a command typed into it, the databases, the backups and the ports.
class TestCrawlServerManage : public CloudCrawlTest {
    Q_OBJECT

    const QString serverId = QStringLiteral("cs-1001");

    QString location(const QString &page) const {
        return QStringLiteral("/cloud-server/manage/") + serverId + '/' + page;
    }

    // Whether the server's console shows the text on one of its lines.
    bool consoleShows(const QString &text) const {
        const TerminalModel *terminal = ui.app.core->cloudServers.terminal(serverId);
        if (!terminal)
            return false;
        for (int row = 0; row < terminal->rowCount(); ++row)
            if (terminal->rowText(row).contains(text))
                return true;
        return false;
    }

private slots:

    // The shell's tabs and header are crawled once, around the dashboard.
    void dashboard() {
        ClientCrawler *c = crawler.get();
        crawler->crawl(crawler->route(location(QStringLiteral("dashboard")), {}, [c] { return c->routeArea(); }));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // After the crawl the member types a command and sees the server answer it.
    void console() {
        const CrawlPlace place = crawler->route(location(QStringLiteral("console")));
        crawler->crawl(place);
        QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        QVERIFY(crawler->visit(place));
        auto *page = qobject_cast<ServerConsolePage *>(ui.router->currentPage());
        QVERIFY(page);
        // The console is connected once it shows the server's state.
        QTRY_VERIFY(consoleShows(QStringLiteral("服务器状态:")));
        QLineEdit *field = page->terminalColumn().input->field();
        crawler->click(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("say crawl-7"));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(consoleShows(QStringLiteral("Executed: say crawl-7")));
        QVERIFY(field->text().isEmpty());
        faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void pages_data() {
        QTest::addColumn<QString>("page");
        for (const char *page : {"database", "backup", "port"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    void pages() {
        QFETCH(QString, page);
        crawler->crawl(crawler->route(location(page)));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlServerManage)
#include "test_crawl_server_manage.moc"
