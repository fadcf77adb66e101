#pragma once

#include <QString>

namespace kivo {

// A name from a server or another user made into a file name on this machine. The rules are Windows' (the
// client's platform) everywhere, so a name that is harmless here is harmless there too.
class LocalFileName {
public:
    // One path element: the name's last part ("/" and "\" both separate), the characters Windows refuses in a
    // name ('<', '>', ':', '"', '|', '?', '*' and controls) as "_", without the trailing dots and blanks Windows
    // drops, and a device name ("CON", "nul.txt", "COM1", ...) with a "_" in front. Empty when nothing is left
    // ("", ".", "..", "a/").
    static QString element(const QString &name);
    // `folder` joined with the element of `name`, or of `fallback` when that one is empty: always a path
    // directly inside `folder`.
    static QString inside(const QString &folder, const QString &name, const QString &fallback);
};

} // namespace kivo
