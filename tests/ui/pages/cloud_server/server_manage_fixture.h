#pragma once

#include "api_test_bed.h"
#include "fake_console_daemon.h"
#include "ui/front_toaster.h"
#include "ui/recording_navigator.h"

#include "app/main_window.h"
#include "cloud_server/server_manage/server_manage_services.h"
#include "images/image_loader.h"
#include "models/cloud/cloud_server.h"
#include "overlay/overlay_host.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "utils/start_detached.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

namespace kivo::test {

// The pages of one rented server over a fake API server and a fake console daemon, shown in the real main
// window with its overlay host. Records are set through the provider as the home page would.
class ServerManageFixture : public ApiTestBed {
protected:
    std::unique_ptr<FakeConsoleDaemon> daemon;
    std::unique_ptr<CloudServerStore> provider;
    std::unique_ptr<CloudServerWebSocketService> consoles;
    std::unique_ptr<ImageLoader> images;
    std::unique_ptr<RecordingNavigator> navigator;
    std::unique_ptr<MainWindow> window;
    FrontToaster toaster;
    QList<QUrl> opened;

    [[nodiscard]] bool startFixture() {
        if (!startApi())
            return false;
        daemon = std::make_unique<FakeConsoleDaemon>();
        FakeConsoleDaemon::Timings t;
        t.startMs = 10;
        t.stopMs = 10;
        t.statsIntervalMs = 0;
        t.outputIntervalMs = 0;
        daemon->setTimings(t);
        if (!daemon->listen())
            return false;
        provider = std::make_unique<CloudServerStore>();
        consoles = std::make_unique<CloudServerWebSocketService>(*api, *provider);
        consoles->setStatsIntervalMs(3600000);
        // A console that failed stays failed while a test looks at it.
        consoles->setRetryPolicy({3600000, 3600000, 3600000});
        provider->attach(*consoles);
        images = std::make_unique<ImageLoader>();
        navigator = std::make_unique<RecordingNavigator>();
        window = std::make_unique<MainWindow>();
        OverlayHost::setMain(window->overlayHost());
        window->resize(1280, 860);
        opened.clear();
        return true;
    }
    void stopFixture() {
        OverlayHost::setMain(nullptr);
        window.reset();
        navigator.reset();
        consoles.reset();
        provider.reset();
        images.reset();
        daemon.reset();
        stopApi();
    }

    ServerManageServices services() {
        return {*api,
                *provider,
                *consoles,
                *images,
                toaster,
                *navigator,
                QStringLiteral("http://127.0.0.1:9"),
                [this](const QUrl &url) {
                    opened.append(url);
                    return true;
                }};
    }

    // Before checking that nothing was sent: one request sent now through the same client is waited for at the
    // fake server, so a stray request sent earlier has had its chance to arrive.
    void settleRequests() {
        const QString path = QStringLiteral("/test/settle");
        const qsizetype before = server->requests(path).size();
        server->setReply("GET", path, FakeReply::ok());
        startDetached([](ApiService *client, QString settle) -> QCoro::Task<void> {
            auto asking = client->get(settle);
            co_await asking;
        }(api.get(), path));
        QTRY_COMPARE(server->requests(path).size(), before + 1);
        QCoreApplication::processEvents();
    }

    static cloud::CloudServerPtr makeServer(const QString &id, const QString &name = QStringLiteral("测试服务器"),
                                            const QString &state = QStringLiteral("normal")) {
        return cloud::CloudServer::fromJson(QJsonObject{{"id", id},
                                                        {"name", name},
                                                        {"state", state},
                                                        {"cpu", 200},
                                                        {"memory", 1024},
                                                        {"disk", 2048},
                                                        {"addrPort", "127.0.0.1:25565"},
                                                        {"expireTime", "2025-03-07T08:05:09"},
                                                        {"nest", QJsonObject{{"id", 1}, {"description", "方块世界"}}}});
    }

    // The ticket of `id` points at the daemon, which accepts every token it issued.
    void serveTickets(const QString &id) {
        server->setHandler("GET", "/servers/getWebsocket/" + id, [this](const RecordedRequest &) {
            return FakeReply::ok(QJsonObject{{"socket", daemon->url()}, {"token", daemon->issueToken(600000)}});
        });
    }

    // Servers whose consoles cannot be reached: each ends in "error" before the test sets its own state.
    void setOfflineServers(const QList<cloud::CloudServerPtr> &records) {
        provider->setServers(records);
        for (const auto &record : records)
            if (record->state != QLatin1String("expire"))
                QTRY_VERIFY_WITH_TIMEOUT(record->runningStatus == QStringLiteral("error"), 30000);
    }

    // One server whose console authenticated against the daemon (scripted by the test).
    cloud::CloudServerPtr connectedServer(const QString &id = QStringLiteral("s1")) {
        daemon->setSimulation(false);
        auto record = makeServer(id);
        serveTickets(id);
        provider->setServers({record});
        [&] { QTRY_VERIFY_WITH_TIMEOUT(daemon->received("auth").size() == 1, 30000); }();
        daemon->sendEvent("auth success");
        [&] { QTRY_VERIFY_WITH_TIMEOUT(record->isAuthenticated, 30000); }();
        return record;
    }

    void setStatus(const cloud::CloudServerPtr &record, const std::optional<QString> &status) {
        record->setRunningStatus(status);
        provider->announce(record->id, CloudServerStore::Status);
    }

    void show(QWidget *page) {
        window->setScreen(page);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
};

} // namespace kivo::test
