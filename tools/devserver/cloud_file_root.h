#pragma once

#include <QString>
#include <optional>

namespace kivo::dev::cloud {

// One rented server's folder. The file manager names everything from the server's root ("/world/level.dat");
// every such name resolves inside the folder or not at all.
class CloudFileRoot {
public:
    explicit CloudFileRoot(const QString &folder);

    QString folder() const { return m_folder; }
    // The local path of `relative` read from the folder `base` (both as the file manager writes them; a relative
    // name starting with "/" starts at the root); nothing when the result leaves the folder, by ".." or through
    // a link.
    std::optional<QString> resolve(const QString &base, const QString &relative = {}) const;
    // The file manager's name of a local path inside the folder ("/" for the folder itself).
    QString remotePath(const QString &local) const;
    bool isRoot(const QString &local) const { return local == m_folder; }

private:
    bool staysInside(const QString &local) const;
    bool contains(const QString &canonical) const;

    QString m_folder; // canonical, without a trailing "/"
};

} // namespace kivo::dev::cloud
