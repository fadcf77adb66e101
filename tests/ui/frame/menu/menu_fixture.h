#pragma once

#include "fake_api_server.h"
#include "kit/kit_fixture.h"
#include "recording_fakes.h"
#include "test_helpers.h"

#include "ui/app_services_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace kivo::test {

// The app's services a signed-in frame reads, pointed at a fake API server.
struct SignedInFixture {
    FakeApiServer server;
    AppServicesFixture app;

    AppServices &services() { return *app.services; }
    CoreServices &core() { return *app.core; }

    void setUp(bool tourSeen = true,
               AppServicesFixture::ScreenToasts toasts = AppServicesFixture::ScreenToasts::front) {
        QVERIFY(server.listen());
        app.build(server, toasts);
        if (tourSeen)
            core().preferences.setValue(QStringLiteral("app_tutorial_guide_shown"), true);
        server.setReply("POST", "/user/logout", FakeReply::ok());
        server.setReply("GET", "/channel/getChannelList", FakeReply::ok(QJsonArray()));
        // The play engine asks for a room to rejoin at sign-in and leaves at sign-out.
        server.setReply("GET", "/gameRooms/initGameRooms", FakeReply::ok());
        server.setReply("POST", "/gameRoomUsers/exitRoom", FakeReply::ok());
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

    void signIn() { await(core().user.saveUserInfo({{"user", demoUser()}, {"token", "tok-menu"}})); }
    void signOut() { await(core().user.logout()); }

    // After each test: signed out, out of any room.
    void reset() {
        signOut();
        core().gameRooms.clearRoomState();
    }
    void tearDown() {
        reset();
        app.tearDown();
    }
};

} // namespace kivo::test
