#pragma once

#include "fake_api_server.h"
#include "recording_fakes.h"

#include "services/api_service.h"

#include <memory>

namespace kivo::test {

// The set-up most REST client tests share: a fake server, an ApiService pointed at it and recorded
// toasts. A test class derives from it, calls QVERIFY(startApi()) in init() and stopApi() in cleanup().
class ApiTestBed {
protected:
    [[nodiscard]] bool startApi() {
        server = std::make_unique<FakeApiServer>();
        if (!server->listen())
            return false;
        api = std::make_unique<ApiService>(server->baseUrl());
        toasts = std::make_unique<RecordingToasts>();
        return true;
    }
    void stopApi() {
        toasts.reset();
        api.reset();
        server.reset();
    }

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    std::unique_ptr<RecordingToasts> toasts;
};

} // namespace kivo::test
