#include "api/cloud/servers_api.h"

#include "api/path_segment.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/json_reader.h"
#include "utils/type_converter.h"

namespace kivo::cloud {

namespace {
// Every element read with its record's reader; one bad element fails the whole reply.
template <typename Record, typename Read> QList<Record> serversReplyList(const QJsonValue &body, Read read) {
    if (!body.isArray())
        throw PayloadError(QStringLiteral("服务器列表的响应格式错误"));
    QList<Record> records;
    for (const QJsonValue &item : body.toArray()) {
        if (!item.isObject())
            throw PayloadError(QStringLiteral("服务器列表的响应格式错误"));
        try {
            records.append(read(item.toObject()));
        } catch (const PayloadError &) {
            throw;
        } catch (const JsonError &e) {
            throw PayloadError(errorText(e));
        }
    }
    return records;
}

template <typename Record> QList<Record> serversRecords(const QJsonValue &body) {
    return serversReplyList<Record>(body, [](const QJsonObject &o) { return Record::fromJson(o); });
}

QJsonObject serversReplyObject(const QJsonValue &body) {
    if (!body.isObject())
        throw PayloadError(QStringLiteral("服务器的响应格式错误"));
    return body.toObject();
}

// ApiService answers true for an envelope without a body; a boolean is never a text or an address.
bool serversReplyHasText(const QJsonValue &body) { return body.isString() || body.isDouble(); }

// A text body unchanged, a number as its digits; anything else is no address.
QString serversAddress(const QJsonValue &body) {
    if (!serversReplyHasText(body))
        throw PayloadError(QStringLiteral("下载地址的响应格式错误"));
    return TypeConverter::parseString(body);
}

QJsonArray serversTextArray(const QStringList &items) { return QJsonArray::fromStringList(items); }

const QString kServersPrefix = QStringLiteral("/servers/");
} // namespace

ServersApi ServersApi::quiet() const { return ServersApi(m_api.quiet()); }

QString ServersApi::idPath(const QString &prefix, const QString &id) const {
    return kServersPrefix + prefix + pathSegment(m_api, id);
}

QString ServersApi::idPath(const QString &prefix, const QString &id, const QString &secondId) const {
    return idPath(prefix, id) + QLatin1Char('/') + pathSegment(m_api, secondId);
}

QCoro::Task<void> ServersApi::post(QString path, QJsonObject body) {
    auto request = m_api.post(path, body);
    co_await request;
}

QCoro::Task<void> ServersApi::postWithoutBody(QString path) {
    auto request = m_api.post(path);
    co_await request;
}

// Server list and settings.

QCoro::Task<QList<CloudServerPtr>> ServersApi::getMyServers() {
    auto request = m_api.get(QStringLiteral("/servers/getMyServers"));
    const QJsonValue body = co_await request;
    co_return serversReplyList<CloudServerPtr>(body, &CloudServer::fromJson);
}

QCoro::Task<WebsocketInfo> ServersApi::getWebsocket(QString serverId) {
    auto request = m_api.get(idPath(QStringLiteral("getWebsocket/"), serverId));
    const QJsonValue body = co_await request;
    co_return WebsocketInfo::fromJson(serversReplyObject(body));
}

QCoro::Task<void> ServersApi::renameServer(QString serverId, QString name) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId}, {QStringLiteral("name"), name}};
    co_await post(QStringLiteral("/servers/renameServer"), body);
}

QCoro::Task<void> ServersApi::updateAutoRenew(QString serverId, int autoRenew) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId}, {QStringLiteral("autoRenew"), autoRenew}};
    co_await post(QStringLiteral("/servers/updateAutoRenew"), body);
}

QCoro::Task<void> ServersApi::updateDockerImage(QString serverId, QString dockerImage) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId}, {QStringLiteral("dockerImage"), dockerImage}};
    co_await post(QStringLiteral("/servers/updateDockerImage"), body);
}

QCoro::Task<QJsonArray> ServersApi::getStartupVariables(QString serverId) {
    auto request = m_api.get(idPath(QStringLiteral("getStartup/"), serverId));
    const QJsonValue body = co_await request;
    co_return body.isArray() ? body.toArray() : QJsonArray();
}

QCoro::Task<void> ServersApi::updateStartup(QString serverId, QString key, QString value) {
    const QJsonObject body{
        {QStringLiteral("serverId"), serverId}, {QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    co_await post(QStringLiteral("/servers/updateStartup"), body);
}

QCoro::Task<void> ServersApi::reinstallServer(QString serverId) {
    const QString path = idPath(QStringLiteral("reinstall/"), serverId);
    co_await postWithoutBody(path);
}

// Files.

QCoro::Task<QList<ServerFile>> ServersApi::getFilesList(QString serverId, QString path) {
    const QueryParams query{{QStringLiteral("serverId"), serverId}, {QStringLiteral("path"), path}};
    auto request = m_api.get(QStringLiteral("/servers/files/getFilesList"), query);
    const QJsonValue body = co_await request;
    co_return serversRecords<ServerFile>(body);
}

QCoro::Task<QString> ServersApi::getUploadFileUrl(QString serverId) {
    auto request = m_api.get(idPath(QStringLiteral("files/getUploadFile/"), serverId));
    const QJsonValue body = co_await request;
    if (!body.isString())
        throw PayloadError(QStringLiteral("上传地址的响应格式错误"));
    co_return body.toString();
}

QCoro::Task<QString> ServersApi::getDownloadFileUrl(QString serverId, QString file) {
    const QueryParams query{{QStringLiteral("serverId"), serverId}, {QStringLiteral("file"), file}};
    auto request = m_api.get(QStringLiteral("/servers/files/download"), query);
    const QJsonValue body = co_await request;
    co_return serversAddress(body);
}

QCoro::Task<QString> ServersApi::previewFile(QString serverId, QString file) {
    const QueryParams query{{QStringLiteral("serverId"), serverId}, {QStringLiteral("file"), file}};
    auto request = m_api.get(QStringLiteral("/servers/files/previewFile"), query);
    const QJsonValue body = co_await request;
    // No body is an empty file: reading it as "true" would open and save that text.
    if (body.isBool() || body.isNull() || body.isUndefined())
        co_return QString();
    if (!serversReplyHasText(body))
        throw PayloadError(QStringLiteral("文件内容的响应格式错误"));
    co_return TypeConverter::parseString(body);
}

QCoro::Task<void> ServersApi::saveFile(QString serverId, QString file, QString content) {
    const QJsonObject body{
        {QStringLiteral("serverId"), serverId}, {QStringLiteral("file"), file}, {QStringLiteral("content"), content}};
    co_await post(QStringLiteral("/servers/files/saveFile"), body);
}

QCoro::Task<void> ServersApi::createFolder(QString serverId, QString path, QString folderName) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("folderName"), folderName}};
    co_await post(QStringLiteral("/servers/files/createFolder"), body);
}

QCoro::Task<void> ServersApi::deleteFiles(QString serverId, QString path, QStringList files) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("files"), serversTextArray(files)}};
    co_await post(QStringLiteral("/servers/files/deleteFile"), body);
}

QCoro::Task<void> ServersApi::moveFiles(QString serverId, QString path, QList<FileMove> files) {
    QJsonArray moves;
    for (const FileMove &move : files)
        moves.append(QJsonObject{{QStringLiteral("from"), move.from}, {QStringLiteral("to"), move.to}});
    const QJsonObject body{
        {QStringLiteral("serverId"), serverId}, {QStringLiteral("path"), path}, {QStringLiteral("files"), moves}};
    co_await post(QStringLiteral("/servers/files/renameFile"), body);
}

QCoro::Task<void> ServersApi::copyFile(QString serverId, QString file) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId}, {QStringLiteral("file"), file}};
    co_await post(QStringLiteral("/servers/files/copy"), body);
}

QCoro::Task<void> ServersApi::compressFiles(QString serverId, QString path, QStringList files) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("files"), serversTextArray(files)}};
    co_await post(QStringLiteral("/servers/files/compress"), body);
}

QCoro::Task<void> ServersApi::decompressFile(QString serverId, QString path, QString file) {
    const QJsonObject body{
        {QStringLiteral("serverId"), serverId}, {QStringLiteral("path"), path}, {QStringLiteral("file"), file}};
    co_await post(QStringLiteral("/servers/files/decompress"), body);
}

// Ports.

QCoro::Task<QList<ServerPort>> ServersApi::getNetworks(QString serverId) {
    auto request = m_api.get(idPath(QStringLiteral("getNetWorks/"), serverId));
    const QJsonValue body = co_await request;
    co_return serversRecords<ServerPort>(body);
}

QCoro::Task<void> ServersApi::setDefaultNetwork(QString serverId, qint64 networkId) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId}, {QStringLiteral("networkId"), networkId}};
    co_await post(QStringLiteral("/servers/netWorks/primary"), body);
}

QCoro::Task<void> ServersApi::updateNetworkNotes(QString serverId, qint64 networkId, QString notes) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId},
                           {QStringLiteral("networkId"), networkId},
                           {QStringLiteral("notes"), notes}};
    co_await post(QStringLiteral("/servers/netWorks/setNote"), body);
}

// Backups.

QCoro::Task<QList<ServerBackup>> ServersApi::getBackups(QString serverId) {
    auto request = m_api.get(idPath(QStringLiteral("backups/getBackups/"), serverId));
    const QJsonValue body = co_await request;
    co_return serversRecords<ServerBackup>(body);
}

QCoro::Task<void> ServersApi::createBackup(QString serverId, QString name, bool isLocked,
                                           std::optional<QString> ignored) {
    // The backup's path sits under the ports' prefix on the API server.
    const QJsonObject body{{QStringLiteral("serverId"), serverId},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("isLocked"), isLocked},
                           {QStringLiteral("ignored"), json::orNull(ignored)}};
    co_await post(QStringLiteral("/servers/netWorks/create"), body);
}

QCoro::Task<void> ServersApi::deleteBackup(QString serverId, QString uuid) {
    const QString path = idPath(QStringLiteral("backups/delete/"), serverId, uuid);
    co_await postWithoutBody(path);
}

QCoro::Task<void> ServersApi::toggleBackupLock(QString serverId, QString uuid) {
    const QString path = idPath(QStringLiteral("backups/lock/"), serverId, uuid);
    co_await postWithoutBody(path);
}

QCoro::Task<QString> ServersApi::getBackupDownloadUrl(QString serverId, QString uuid) {
    auto request = m_api.get(idPath(QStringLiteral("backups/download/"), serverId, uuid));
    const QJsonValue body = co_await request;
    co_return serversAddress(body);
}

QCoro::Task<void> ServersApi::restoreBackup(QString serverId, QString uuid, bool truncate) {
    const QJsonObject body{
        {QStringLiteral("serverId"), serverId}, {QStringLiteral("uuid"), uuid}, {QStringLiteral("truncate"), truncate}};
    co_await post(QStringLiteral("/servers/backups/restore"), body);
}

// Databases.

QCoro::Task<QList<ServerDatabase>> ServersApi::getDatabases(QString serverId) {
    auto request = m_api.get(idPath(QStringLiteral("databases/getDatabases/"), serverId));
    const QJsonValue body = co_await request;
    co_return serversRecords<ServerDatabase>(body);
}

QCoro::Task<ServerDatabase> ServersApi::createDatabase(QString serverId, QString database, QString remote) {
    const QJsonObject payload{{QStringLiteral("serverId"), serverId},
                              {QStringLiteral("database"), database},
                              {QStringLiteral("remote"), remote}};
    auto request = m_api.post(QStringLiteral("/servers/databases/create"), payload);
    const QJsonValue body = co_await request;
    try {
        co_return ServerDatabase::fromJson(serversReplyObject(body));
    } catch (const PayloadError &) {
        throw;
    } catch (const JsonError &e) {
        throw PayloadError(errorText(e));
    }
}

QCoro::Task<void> ServersApi::resetDatabasePassword(QString serverId, QString databaseId) {
    const QString path = idPath(QStringLiteral("databases/password/"), serverId, databaseId);
    co_await postWithoutBody(path);
}

QCoro::Task<void> ServersApi::deleteDatabase(QString serverId, QString databaseId) {
    const QString path = idPath(QStringLiteral("databases/delete/"), serverId, databaseId);
    co_await postWithoutBody(path);
}

} // namespace kivo::cloud
