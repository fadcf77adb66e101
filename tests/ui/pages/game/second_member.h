#pragma once

#include "recording_fakes.h"
#include "test_helpers.h"

#include "api/user/user_api.h"
#include "services/api_service.h"

#include <QJsonObject>

namespace kivo::test {

// The development server's second demo member, signed in over REST beside the window's member: the other
// client of a two-client check.
struct SecondMember {
    explicit SecondMember(const QString &baseUrl) : api(baseUrl) {
        api.setSession(&session);
        session.storedToken = await(UserApi(api).pwdLogin("13800138001", "kivo1234")).value("token").toString();
    }

    static inline const QString kUserId = QStringLiteral("20010");

    FakeSession session;
    ApiService api;
};

} // namespace kivo::test
