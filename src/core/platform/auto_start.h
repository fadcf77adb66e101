#pragma once

#include <QString>

namespace kivo::platform {

// Starting the client with the user's session ("-min": hidden in the tray).
// Linux: an XDG autostart entry; Windows: the "柯沃开黑" value of the current user's Run key.
class AutoStart {
public:
    virtual ~AutoStart() = default;
    // Returns whether the change really happened.
    virtual bool setEnabled(bool enabled, const QString &programPath) = 0;
    virtual bool isEnabled() = 0;

    static AutoStart &system();
};

} // namespace kivo::platform
