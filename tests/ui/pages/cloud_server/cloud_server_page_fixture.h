#pragma once

#include "fake_api_server.h"
#include "fake_console_daemon.h"
#include "recording_fakes.h"
#include "test_gate.h"
#include "ui/app_services_fixture.h"
#include "ui/recording_navigator.h"

#include "app/main_window.h"
#include "cloud_server/cloud_server_page.h"
#include "overlay/overlay_host.h"
#include "services/cloud_server/server_list_loader.h"
#include "style/app_style.h"
#include "test_helpers.h"
#include "theme/theme_provider.h"

#include <QDir>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <memory>
#include <vector>

namespace kivo::test {

// The rented-server home page in the client's main window over a fake API server, with one console daemon
// that every server's ticket points at. The list loads through gates the test opens, so each state can be
// looked at as long as the test likes.
struct CloudServerPageFixture : QObject {
    FakeApiServer server;
    FakeConsoleDaemon daemon;
    AppServicesFixture app;
    std::unique_ptr<RecordingNavigator> navigator;
    std::unique_ptr<RecordingToasts> toasts;
    std::unique_ptr<MainWindow> window;
    CloudServerPage *page = nullptr;
    std::vector<std::unique_ptr<Gate>> gates;
    QList<QJsonArray> lists;
    int fetches = 0;
    QStringList copied;

    static QJsonObject serverJson(const QString &id, const QString &state = QStringLiteral("normal"),
                                  int expireDay = 10) {
        return {{"id", id},
                {"name", QStringLiteral("服务器 ") + id},
                {"state", state},
                {"expireDay", expireDay},
                {"addrPort", QStringLiteral("127.0.0.5:25565")},
                {"cpu", 150},
                {"memory", 4096},
                {"disk", 20480},
                {"nest", QJsonObject{{"id", 1}, {"description", "方块世界"}}}};
    }

    [[nodiscard]] bool start() {
        if (!server.listen() || !daemon.listen())
            return false;
        daemon.setSimulation(false);
        server.setFallback([this](const RecordedRequest &request) {
            if (request.path.startsWith(QLatin1String("/servers/getWebsocket/")))
                return FakeReply::ok(QJsonObject{{"socket", daemon.url()}, {"token", daemon.issueToken(600000)}});
            return FakeReply::fail(404, QStringLiteral("no such path"));
        });
        app.build(server);
        app.core->cloudConsoles.setStatsIntervalMs(3600000);
        app.core->serverList.setFetch([this] { return fetchNext(); });
        navigator = std::make_unique<RecordingNavigator>();
        toasts = std::make_unique<RecordingToasts>();
        AppStyle::install();
        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        OverlayHost::setMain(window->overlayHost());
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    void stop() {
        if (app.core) {
            app.core->cloudServers.disconnectAll();
            app.core->cloudServers.resetServers();
        }
        OverlayHost::setMain(nullptr);
        window.reset();
        toasts.reset();
        navigator.reset();
        app.tearDown();
        gates.clear();
    }

    // Each load waits for the next gate and, once it is released, answers the next list.
    void expectLoads(QList<QJsonArray> replies) {
        lists = std::move(replies);
        gates.clear();
        fetches = 0;
        for (qsizetype i = 0; i < lists.size(); ++i)
            gates.push_back(std::make_unique<Gate>());
    }
    QCoro::Task<QList<cloud::CloudServerPtr>> fetchNext() {
        const int n = fetches++;
        co_await gates.at(size_t(n))->wait();
        QList<cloud::CloudServerPtr> out;
        for (const auto &item : lists.value(n))
            out.append(cloud::CloudServer::fromJson(item.toObject()));
        co_return out;
    }

    // The window in the dark and the light theme as <name>_dark.png and <name>_light.png under tests/gallery/.
    [[nodiscard]] bool shoot(const QString &name) {
        const QString folder = buildPath(QStringLiteral("gallery"));
        if (!QDir().mkpath(folder))
            return false;
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            ThemeProvider::instance().setThemeType(type);
            QCoreApplication::processEvents();
            const char *suffix = type == ThemeType::light ? "_light.png" : "_dark.png";
            if (!window->grab().save(QDir(folder).filePath(name + suffix)))
                return false;
        }
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        return true;
    }

    CloudServerPage *openPage() {
        CloudServerServices services = app.cloudServers();
        services.copyText = [this](const QString &text) {
            copied.append(text);
            return true;
        };
        page = new CloudServerPage(services);
        window->setScreen(page);
        return page;
    }
};

} // namespace kivo::test
