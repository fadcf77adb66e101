#pragma once

#include <QString>
#include <optional>

namespace kivo {

// What the REST client needs of the session; the session service installs itself here.
class SessionAccess {
public:
    virtual ~SessionAccess() = default;
    // The stored token, or nothing when none is stored (an empty stored token is a value).
    virtual std::optional<QString> token() = 0;
    // Starts the sign-out without waiting for it; must tolerate being called repeatedly.
    virtual void startLogout() = 0;
};

} // namespace kivo
