#pragma once

#include "ui/widgets/kit_fixture.h"
#include "fake_api_server.h"
#include "test_helpers.h"

#include "services/api_service.h"
#include "services/game/game_room_provider.h"
#include "services/memory_secret_backend.h"
#include "services/navigator.h"
#include "services/preferences.h"
#include "services/secret_store.h"
#include "services/user/user_service.h"
#include "services/websocket_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantList>

namespace kivo::test {

// Records navigations with their extra values.
class ExtraNavigator : public Navigator {
public:
    ExtraNavigator() : m_previous(Navigator::current()) { Navigator::install(this); }
    ~ExtraNavigator() override { Navigator::install(m_previous); }
    void go(const QString &path, const QVariant &extra) override {
        paths.append(path);
        extras.append(extra);
    }
    QString currentPath() const override { return paths.isEmpty() ? QString() : paths.last(); }
    bool hasContext() const override { return true; }
    QStringList paths;
    QVariantList extras;

private:
    Navigator *m_previous;
};

// The app-wide services a signed-in frame reads, pointed at a fake API server.
struct SignedInFixture {
    FakeApiServer server;
    QTemporaryDir dir;
    std::unique_ptr<WebSocketService> socket;

    void setUp(bool tourSeen = true) {
        QVERIFY(server.listen());
        Preferences::instance().useFile(dir.filePath("prefs.ini"));
        if (tourSeen)
            Preferences::instance().setValue(QStringLiteral("app_tutorial_guide_shown"), true);
        ApiService::instance().setBaseUrl(server.baseUrl());
        SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
        socket = std::make_unique<WebSocketService>(server.wsUrl(), &UserService::instance());
        UserService::instance().setWebSocketService(socket.get());
        server.setReply("POST", "/user/logout", FakeReply::ok());
        server.setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray()));
    }

    static QJsonObject demoUser() {
        return {{"id", "10001"},
                {"phone", "13800138000"},
                {"nickname", QStringLiteral("柯沃玩家")},
                {"nicknameCode", "0001"},
                {"headPortrait", ""},
                {"createTime", "2026-01-05T10:00:00"},
                {"updateTime", "2026-01-05T10:00:00"}};
    }

    void signIn() {
        await(UserService::instance().saveUserInfo({{"user", demoUser()}, {"token", "tok-menu"}}));
    }
    void signOut() { await(UserService::instance().logout()); }

    // After each test: signed out, out of any room.
    void reset() {
        signOut();
        GameRoomProvider::instance().clearRoomState();
    }
    void tearDown() {
        reset();
        UserService::instance().setWebSocketService(nullptr);
        socket.reset();
    }
};

} // namespace kivo::test
