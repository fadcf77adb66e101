#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "pages/login_page/login_page.h"
#include "routes/app_router.h"
#include "services/api_service.h"
#include "services/websocket_service.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over a session the server forgets halfway: the client says so once and shows the sign-in.
class TestCrawlSessionExpiry : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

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

    void anExpiryMidCrawlIsToldOnce() {
        RecordingToasts toasts;
        // A reconnect comes at once, so its refused handshake races the pages' requests.
        ui.app.core->webSocket.setReconnectIntervalMs(1);
        crawler->crawl(crawler->route(QStringLiteral("/friend/friend-info/online")));
        QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());
        QVERIFY(!toasts.texts(ToastType::error).contains(ApiService::sessionExpiredText()));

        const QJsonObject forgot =
            await(ui.app.core->api.post(QStringLiteral("/dev/forgetSessions"), QJsonObject{})).toObject();
        QVERIFY(forgot.value(QStringLiteral("forgotten")).toInt() > 0);
        // The crawl goes on where the member was, until the sign-in shows: then there is nothing left to crawl
        // and nothing to bring back.
        const auto ended = [this] {
            return !ui.app.core->user.isLoggedIn() || ui.router->currentPath() == QStringLiteral("/login");
        };
        CrawlPlace place = crawler->route(QStringLiteral("/friend/friend-info/all"));
        place.scope = [ended, scope = place.scope] { return ended() ? QWidgetList{} : scope(); };
        place.isShown = [ended, shown = place.isShown] { return ended() || shown(); };
        place.open = [ended, open = place.open] {
            if (!ended())
                open();
        };
        crawler->crawl(place);
        for (const QString &line : crawler->takeFaults())
            if (line.contains(QStringLiteral("Qt warning")))
                faults << line;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        QTRY_COMPARE(ui.router->currentPath(), QStringLiteral("/login"));
        QTRY_VERIFY(qobject_cast<LoginPage *>(ui.router->currentPage()) && ui.router->currentPage()->isVisible());
        QVERIFY(!ui.app.core->user.isLoggedIn());
        QTRY_VERIFY(!ui.app.core->webSocket.hasChannel());
        crawler->settle();
        QCOMPARE(toasts.texts(ToastType::error).count(ApiService::sessionExpiredText()), 1);
        QCOMPARE(ApiService::sessionExpiredText(), QStringLiteral("登录已过期，请重新登录"));
    }
};

KIVO_TEST(TestCrawlSessionExpiry)
#include "test_crawl_session_expiry.moc"
