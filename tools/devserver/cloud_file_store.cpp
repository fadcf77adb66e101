#include "cloud_file_store.h"

#include "cloud_file_demo_tree.h"

#include <QDir>
#include <QUuid>

namespace kivo::dev::cloud {

CloudFileStore::CloudFileStore(QObject *parent) : QObject(parent) {}

QTemporaryDir &CloudFileStore::base() {
    if (!m_dir) {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kivo-devserver-files-XXXXXX"));
        if (m_dir->isValid())
            QDir(m_dir->path()).mkdir(QStringLiteral("staging"));
    }
    return *m_dir;
}

const CloudFileRoot &CloudFileStore::rootOf(const QString &serverId) {
    auto it = m_roots.find(serverId);
    if (it == m_roots.end()) {
        // Folders are numbered: the id is the client's text and never becomes part of a local path.
        const QString folder = base().filePath(QStringLiteral("servers/%1").arg(m_nextFolder++));
        QDir().mkpath(folder);
        writeDemoFileTree(folder);
        it = m_roots.emplace(serverId, std::make_unique<CloudFileRoot>(folder)).first;
    }
    return *it->second;
}

QString CloudFileStore::capabilityOf(const QString &serverId) {
    QString &capability = m_capabilities[serverId];
    if (capability.isEmpty()) {
        capability = QUuid::createUuid().toString(QUuid::Id128);
        m_servers.insert(capability, serverId);
    }
    return capability;
}

std::optional<QString> CloudFileStore::serverOfCapability(const QString &capability) const {
    const auto it = m_servers.constFind(capability);
    if (it == m_servers.constEnd())
        return std::nullopt;
    return *it;
}

QString CloudFileStore::newStagingPath() {
    return stagingFolder() + QStringLiteral("/transfer-%1.part").arg(m_nextStaging++);
}

QString CloudFileStore::stagingFolder() { return base().filePath(QStringLiteral("staging")); }

} // namespace kivo::dev::cloud
