#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_fail_next.h"
#include "ui/whole_client/cloud_crawl_test.h"

#include "pages/channel/settings/invite_settings_page.h"
#include "pages/channel/settings/settings_row_list.h"
#include "routes/app_router.h"
#include "services/api_service.h"
#include "views/load_error_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

// The visible labels of a page that read `text`.
bool showsLabel(const QWidget *root, const QString &text) {
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

// A visible "重试" of the page: a button, or a view whose text is it.
QWidget *visibleRetry(const QWidget *root) {
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->text() == QStringLiteral("重试"))
            return w;
        if (w->objectName() == QStringLiteral("retryButton") || w->objectName() == QStringLiteral("loadRetry"))
            return w;
    }
    return nullptr;
}

} // namespace

// The list pages of the member's running server whose first load fails: the failure with "重试", never the empty
// text, and "重试" brings the list; then the crawl over the page as the member finds it.
class TestCrawlFailedLoads : public CloudCrawlTest {
    Q_OBJECT

    const QString serverId = QStringLiteral("cs-1001");

    QString origin() const { return ui.app.core->api.baseUrl().chopped(4); }

private slots:
    void listPages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("database") << "database"
                                  << "/servers/databases/getDatabases/"
                                  << "暂无数据库";
        QTest::newRow("backup") << "backup"
                                << "/servers/backups/getBackups/"
                                << "暂无备份";
        QTest::newRow("port") << "port"
                              << "/servers/getNetWorks/" << QString();
        QTest::newRow("launch settings") << "launch-settings"
                                         << "/servers/getStartup/"
                                         << "暂无启动参数配置";
        // Its folder is named in the query: the path is the list's alone.
        QTest::newRow("files") << "files"
                               << "/servers/files/getFilesList" << QString();
    }
    void listPages() {
        QFETCH(QString, page);
        QFETCH(QString, list);
        QFETCH(QString, emptyText);
        crawler->closeDialogs();
        ui.router->go(QStringLiteral("/cloud-server"));
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/cloud-server"));
        QCOMPARE(await(failNext(origin(), list.endsWith(QLatin1Char('/')) ? list + serverId : list)), 200);
        const QString location = QStringLiteral("/cloud-server/manage/") + serverId + '/' + page;
        ui.router->go(location);
        QTRY_COMPARE(ui.router->currentLocation(), location);
        QWidget *shown = ui.router->currentPage();
        QVERIFY(shown);
        QWidget *retry = nullptr;
        QTRY_VERIFY((retry = visibleRetry(shown)));
        if (!emptyText.isEmpty())
            QVERIFY(!showsLabel(shown, emptyText));
        crawler->click(retry);
        QTRY_VERIFY(!visibleRetry(ui.router->currentPage()));
        crawler->crawl(crawler->route(location));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The member's own pages whose first load fails: the failure with "重试", never their empty text.
    void firstLoads_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("all friends") << "/friend/friend-info/all"
                                     << "/friendRelation/friendPage" << QStringLiteral("您还没有添加任何好友");
        QTest::newRow("online friends") << "/friend/friend-info/online"
                                        << "/friendRelation/friendOnlinePage" << QStringLiteral("当前没有在线好友");
        QTest::newRow("recommended servers")
            << "/hot-channel"
            << "/channelHot/getChannelHostList" << QStringLiteral("没有找到相关服务器");
    }
    void firstLoads() {
        QFETCH(QString, location);
        QFETCH(QString, list);
        QFETCH(QString, emptyText);
        crawler->closeDialogs();
        ui.router->go(QStringLiteral("/cloud-server"));
        QTRY_COMPARE(ui.router->currentLocation(), QStringLiteral("/cloud-server"));
        QCOMPARE(await(failNext(origin(), list)), 200);
        ui.router->go(location);
        QTRY_COMPARE(ui.router->currentLocation(), location);
        QWidget *shown = ui.router->currentPage();
        QVERIFY(shown);
        QWidget *retry = nullptr;
        QTRY_VERIFY((retry = visibleRetry(shown)));
        QVERIFY(!showsLabel(shown, emptyText));
        crawler->click(retry);
        QTRY_VERIFY(!visibleRetry(ui.router->currentPage()));
        QVERIFY(!showsLabel(ui.router->currentPage(), QStringLiteral("加载失败")));
    }

    // Every demo server's invitation links are links the client can read, also where the owner is no demo account.
    void invitationLinksOfEveryServerLoad_data() {
        QTest::addColumn<QString>("channelId");
        QTest::newRow("柯沃开黑官方") << "20001";
        QTest::newRow("我的世界联机") << "20002";
        QTest::newRow("夜猫开黑队") << "20003";
    }
    void invitationLinksOfEveryServerLoad() {
        QFETCH(QString, channelId);
        auto *page = new InviteSettingsPage(ui.app.channels(), channelId, ui.router->currentPage());
        page->resize(1100, 600);
        page->show();
        QTRY_VERIFY(page->rowList()->rowCount() > 0);
        QVERIFY(!page->rowList()->failureView()->isVisible());
        QVERIFY(!page->rowList()->emptyView()->isVisible());
        delete page;
    }
};

KIVO_TEST(TestCrawlFailedLoads)
#include "test_crawl_failed_loads.moc"
