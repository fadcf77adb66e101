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
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kivo
