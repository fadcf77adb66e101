#pragma once

#include "dev_server_account.h"

#include <QString>

namespace kivo::test {

// The development server's second demo member, signed in over REST beside the window's member: the other
// client of a two-client check.
struct SecondMember : DevServerAccount {
    explicit SecondMember(const QString &baseUrl) : DevServerAccount(baseUrl, kSecondPhone) {}

    static inline const QString kUserId = QStringLiteral("20010");
};

} // namespace kivo::test
