#pragma once

#include "core/game/game_online_fakes.h"
#include "fake_api_server.h"
#include "test_helpers.h"
#include "ui/front_navigator.h"
#include "ui/front_toaster.h"

#include "app/app_services.h"
#include "routes/area_routes.h"
#include "services/core_services.h"
#include "services/memory_secret_backend.h"

#include <QTemporaryDir>
#include <memory>

namespace kivo::test {

// The app's services as start-up builds them, over a fake server, a preferences file of their own
// and an in-memory secret store; each build starts with empty preferences. Hand `*services` to
// the code under test, and a page its area's services (`friends()`, `channels()`, ...), built as
// the route factories build them.
struct AppServicesFixture {
    // Where screens' toasts go: the core's front, where a test's RecordingToasts collects them; or the
    // app's own toast manager, as in the client.
    enum class ScreenToasts { front, manager };

    // Screens built here navigate through the installed navigator and toast through the core's front,
    // so a test's RecordingNavigator and RecordingToasts see what they do.
    FrontNavigator navigator;
    FrontToaster toaster;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CoreServices> core;
    std::unique_ptr<AppServices> services;

    // The room network runs on the node stand-in, as a member's client runs its node program; without it a
    // room cannot start here.
    bool withNodeStandIn = false;
    // The stand-in's program; empty: the built one. A copy of its own keeps another test process's engine, which
    // stops leftovers of its node program by path, away from this one's.
    QString nodeProgram;

    void build(const QString &baseUrl, const QString &wsUrl, ScreenToasts toasts = ScreenToasts::front) {
        tearDown();
        dir = std::make_unique<QTemporaryDir>();
        CoreServiceOptions options;
        if (withNodeStandIn) {
            options =
                fastEngineOptions(baseUrl, wsUrl, dir->path(), nodeProgram.isEmpty() ? fakeNodePath() : nodeProgram);
        } else {
            options.apiBaseUrl = baseUrl;
            options.webSocketUrl = wsUrl;
            options.preferencesFile = dir->filePath(QStringLiteral("prefs.ini"));
            options.secretBackend = std::make_unique<MemorySecretBackend>();
            options.appVersion = QStringLiteral("1.0.0");
        }
        core = std::make_unique<CoreServices>(std::move(options));
        services = std::make_unique<AppServices>(*core, toasts == ScreenToasts::front ? &toaster : nullptr);
    }
    void build(const FakeApiServer &server, ScreenToasts toasts = ScreenToasts::front) {
        build(server.baseUrl(), server.wsUrl(), toasts);
    }
    void tearDown() {
        services.reset();
        core.reset();
        dir.reset();
    }

    FriendServices friends() { return friendServices(*services, navigator); }
    ChannelServices channels() { return channelServices(*services, navigator); }
    GameServices games() { return gameServices(*services, navigator); }
    StoreServices store() { return storeServices(*services, navigator); }
    CloudServerServices cloudServers() { return cloudServerServices(*services, navigator); }
    FrameServices frame() { return frameServices(*services, navigator); }
    LoginServices login() { return loginServices(*services, navigator); }
    PurchaseServices purchase() { return purchaseServices(*services, navigator); }
};

} // namespace kivo::test
