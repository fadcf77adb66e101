#pragma once

#include "cloud_file_root.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>

namespace kivo::dev::cloud {

// The rented servers' file trees, each in its own folder of one temporary folder that goes with the store.
// Both are made on first use (a run that never opens a file manager leaves nothing behind), a tree with the
// demo content.
class CloudFileStore : public QObject {
    Q_OBJECT
public:
    explicit CloudFileStore(QObject *parent = nullptr);

    bool isValid() { return base().isValid(); }
    const CloudFileRoot &rootOf(const QString &serverId);
    // The secret part of the server's upload and file addresses: the client sends no sign-in with those.
    QString capabilityOf(const QString &serverId);
    std::optional<QString> serverOfCapability(const QString &capability) const;
    // A fresh name in the staging folder, which lies outside every server's folder: a transfer under way is
    // never listed, and one cut off leaves nothing in a tree.
    QString newStagingPath();
    QString stagingFolder();

private:
    QTemporaryDir &base();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::map<QString, std::unique_ptr<CloudFileRoot>> m_roots;
    QHash<QString, QString> m_capabilities; // server id -> capability
    QHash<QString, QString> m_servers;      // capability -> server id
    int m_nextFolder = 1;
    quint64 m_nextStaging = 1;
};

} // namespace kivo::dev::cloud
