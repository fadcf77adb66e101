#pragma once

#include "fake_api_server.h"

#include "app/app_services.h"
#include "services/core_services.h"
#include "services/memory_secret_backend.h"

#include <QTemporaryDir>
#include <memory>

namespace kivo::test {

// The app's services as start-up builds them, over a fake server, a preferences file of their own
// and an in-memory secret store; each build starts with empty preferences. Hand `*services` to the
// page under test.
struct AppServicesFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CoreServices> core;
    std::unique_ptr<AppServices> services;

    void build(const QString &baseUrl, const QString &wsUrl) {
        tearDown();
        dir = std::make_unique<QTemporaryDir>();
        CoreServiceOptions options;
        options.apiBaseUrl = baseUrl;
        options.webSocketUrl = wsUrl;
        options.preferencesFile = dir->filePath(QStringLiteral("prefs.ini"));
        options.secretBackend = std::make_unique<MemorySecretBackend>();
        options.appVersion = QStringLiteral("1.0.0");
        core = std::make_unique<CoreServices>(std::move(options));
        services = std::make_unique<AppServices>(*core);
    }
    void build(const FakeApiServer &server) { build(server.baseUrl(), server.wsUrl()); }
    void tearDown() {
        services.reset();
        core.reset();
        dir.reset();
    }
};

} // namespace kivo::test
