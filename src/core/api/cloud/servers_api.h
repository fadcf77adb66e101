#pragma once

#include "models/cloud/cloud_server.h"
#include "models/cloud/server_backup.h"
#include "models/cloud/server_database.h"
#include "models/cloud/server_file.h"
#include "models/cloud/server_port.h"
#include "models/cloud/websocket_info.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

namespace cloud {

// One entry of a move or rename: names relative to the folder, or absolute.
struct FileMove {
    QString from;
    QString to;
};

// The REST client of the member's rented servers: the list, the console ticket, files, ports, backups,
// databases, startup variables and the server's settings. Ids go into a path as one encoded segment.
// A refused or failed request fails after ApiService's toast; a reply of the wrong shape fails with
// PayloadError, which nobody has shown yet.
class ServersApi {
public:
    explicit ServersApi(ApiService &api) : m_api(api) {}
    // The same client without toasts, for work the member did not start.
    ServersApi quiet() const;

    // Server list and settings.
    QCoro::Task<QList<CloudServerPtr>> getMyServers();
    QCoro::Task<WebsocketInfo> getWebsocket(QString serverId);
    QCoro::Task<void> renameServer(QString serverId, QString name);
    QCoro::Task<void> updateAutoRenew(QString serverId, int autoRenew);
    QCoro::Task<void> updateDockerImage(QString serverId, QString dockerImage);
    // The reply list unconverted (variable objects); any other reply gives an empty list.
    QCoro::Task<QJsonArray> getStartupVariables(QString serverId);
    QCoro::Task<void> updateStartup(QString serverId, QString key, QString value);
    QCoro::Task<void> reinstallServer(QString serverId);

    // Files.
    QCoro::Task<QList<ServerFile>> getFilesList(QString serverId, QString path);
    // The reply must be a text.
    QCoro::Task<QString> getUploadFileUrl(QString serverId);
    // A reply without a text or number body fails: it is no address.
    QCoro::Task<QString> getDownloadFileUrl(QString serverId, QString file);
    // The file's content; "" for a reply without body.
    QCoro::Task<QString> previewFile(QString serverId, QString file);
    QCoro::Task<void> saveFile(QString serverId, QString file, QString content);
    QCoro::Task<void> createFolder(QString serverId, QString path, QString folderName);
    QCoro::Task<void> deleteFiles(QString serverId, QString path, QStringList files);
    // Renames and moves alike.
    QCoro::Task<void> moveFiles(QString serverId, QString path, QList<FileMove> files);
    QCoro::Task<void> copyFile(QString serverId, QString file);
    QCoro::Task<void> compressFiles(QString serverId, QString path, QStringList files);
    // file is the archive's name inside path.
    QCoro::Task<void> decompressFile(QString serverId, QString path, QString file);

    // Ports.
    QCoro::Task<QList<ServerPort>> getNetworks(QString serverId);
    QCoro::Task<void> setDefaultNetwork(QString serverId, qint64 networkId);
    QCoro::Task<void> updateNetworkNotes(QString serverId, qint64 networkId, QString notes);

    // Backups. ignored: the paths to leave out, one per line, or nothing (sent as null).
    QCoro::Task<QList<ServerBackup>> getBackups(QString serverId);
    QCoro::Task<void> createBackup(QString serverId, QString name, bool isLocked, std::optional<QString> ignored);
    QCoro::Task<void> deleteBackup(QString serverId, QString uuid);
    // The API server flips the lock.
    QCoro::Task<void> toggleBackupLock(QString serverId, QString uuid);
    // A reply without a text or number body fails: it is no address.
    QCoro::Task<QString> getBackupDownloadUrl(QString serverId, QString uuid);
    // truncate: delete the server's files before restoring.
    QCoro::Task<void> restoreBackup(QString serverId, QString uuid, bool truncate);

    // Databases. remote: the host pattern allowed to connect.
    QCoro::Task<QList<ServerDatabase>> getDatabases(QString serverId);
    QCoro::Task<ServerDatabase> createDatabase(QString serverId, QString database, QString remote);
    QCoro::Task<void> resetDatabasePassword(QString serverId, QString databaseId);
    QCoro::Task<void> deleteDatabase(QString serverId, QString databaseId);

private:
    // "/servers/" + the prefix + each id as its own segment.
    QString idPath(const QString &prefix, const QString &id) const;
    QString idPath(const QString &prefix, const QString &id, const QString &secondId) const;
    QCoro::Task<void> post(QString path, QJsonObject body);
    QCoro::Task<void> postWithoutBody(QString path);

    ApiService &m_api;
};

} // namespace cloud
} // namespace kivo
