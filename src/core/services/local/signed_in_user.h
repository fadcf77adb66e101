#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

// What the per-user local services ask of the session; tests inject their own.
class SignedInUser {
public:
    virtual ~SignedInUser() = default;
    virtual QCoro::Task<bool> isLoggedIn() = 0;
    virtual QCoro::Task<std::optional<QString>> userId() = 0;
};

} // namespace kivo
