#pragma once

#include "services/local/signed_in_user.h"

namespace kivo::test {

// A session whose user is whatever the test says; signed out while `id` is empty.
class FakeSignedInUser : public SignedInUser {
public:
    QCoro::Task<bool> isLoggedIn() override { co_return id.has_value(); }
    QCoro::Task<std::optional<QString>> userId() override { co_return id; }
    std::optional<QString> id;
};

} // namespace kivo::test
