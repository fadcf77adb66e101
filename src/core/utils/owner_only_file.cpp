#include "utils/owner_only_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kivo {

void makeOwnerOnly(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    // Only a file: a folder (or anything else) found under the name is not ours to change.
    if (!QFileInfo(path).isFile())
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kivo
