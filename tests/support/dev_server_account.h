#pragma once

#include "recording_fakes.h"
#include "test_helpers.h"

#include "api/user/user_api.h"
#include "services/api_service.h"

#include <QJsonObject>
#include <QString>

namespace kivo::test {

// A demo account of the development server over REST alone: an ApiService whose stand-in session holds the
// token its sign-in gave, for checks that need no whole client around them.
struct DevServerAccount {
    static inline const QString kDemoPhone = QStringLiteral("13800138000");
    static inline const QString kSecondPhone = QStringLiteral("13800138001");
    static inline const QString kPassword = QStringLiteral("kivo1234");

    explicit DevServerAccount(const QString &baseUrl, const QString &phone = kDemoPhone) : api(baseUrl) {
        api.setSession(&session);
        session.storedToken = await(UserApi(api).pwdLogin(phone, kPassword)).value("token").toString();
    }

    FakeSession session;
    ApiService api;
};

} // namespace kivo::test
