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
    // Starts the sign-out after the server refused the token; must tolerate being called repeatedly.
    virtual void startLogout() = 0;
    // True from the moment the server voided the token until the sign-out has ended: requests sent meanwhile
    // belong to the ending session, and their failures are nobody's to see.
    virtual bool isEnding() { return false; }
};

} // namespace kivo
