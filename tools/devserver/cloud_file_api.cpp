#include "cloud_file_api.h"

#include "cloud_file_operations.h"
#include "cloud_file_store.h"
#include "cloud_file_transfer_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {

QString fileApiQuery(const RecordedRequest &request, const QString &key) {
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}

QString fileApiField(const RecordedRequest &request, const QString &key) {
    const QJsonValue value = request.json().toObject().value(key);
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

QStringList fileApiNames(const RecordedRequest &request) {
    QStringList names;
    for (const QJsonValue &value : request.json().toObject().value(QStringLiteral("files")).toArray())
        names.append(value.toString());
    return names;
}

const QString kUploadPrefix = QStringLiteral("/servers/files/getUploadFile/");

} // namespace

CloudFileApi::CloudFileApi(test::FakeApiServer &server, CloudFileAccess access, QObject *parent)
    : QObject(parent), m_access(std::move(access)), m_store(new CloudFileStore(this)),
      m_transfers(new CloudFileTransferServer(*m_store, this)) {
    if (!m_transfers->listen())
        qWarning("cloud files: no loopback port for uploads and downloads");
    install(server);
}

CloudFileApi::~CloudFileApi() = default;

test::FakeHandler CloudFileApi::guarded(Operation operation,
                                        std::function<QString(const RecordedRequest &)> serverIdOf) {
    return
        [this, operation = std::move(operation), serverIdOf = std::move(serverIdOf)](const RecordedRequest &request) {
            const auto userId = m_access.userOf(request);
            if (!userId)
                return FakeReply::fail(401, QStringLiteral("登录已过期，请重新登录"));
            const QString serverId = serverIdOf(request);
            if (serverId.isEmpty() || !m_access.owns || !m_access.owns(*userId, serverId))
                return FakeReply::fail(403, QStringLiteral("服务器不存在或无权访问"));
            try {
                return operation(request, serverId);
            } catch (const CloudFileRefusal &refusal) {
                return FakeReply::fail(refusal.status, refusal.message);
            }
        };
}

void CloudFileApi::install(test::FakeApiServer &server) {
    const auto fromQuery = [](const RecordedRequest &request) { return fileApiQuery(request, "serverId"); };
    const auto fromBody = [](const RecordedRequest &request) { return fileApiField(request, "serverId"); };
    // The id arrives percent-encoded as one path segment; the server decoded the whole path already.
    const auto fromPath = [](const RecordedRequest &request) { return request.path.mid(kUploadPrefix.size()); };
    const auto operations = [this](const QString &serverId) {
        return CloudFileOperations(m_store->rootOf(serverId), [this, serverId](const QString &path) {
            return m_transfers->fileUrl(serverId, path, false);
        });
    };

    server.setHandler("GET", "/servers/files/getFilesList",
                      guarded(
                          [operations](const RecordedRequest &request, const QString &serverId) {
                              const QString path = fileApiQuery(request, "path");
                              return FakeReply::ok(operations(serverId).list(path.isEmpty() ? "/" : path));
                          },
                          fromQuery));
    server.setHandler(
        "GET", kUploadPrefix + QLatin1Char('*'),
        guarded([this](const RecordedRequest &,
                       const QString &serverId) { return FakeReply::ok(m_transfers->uploadUrl(serverId)); },
                fromPath));
    server.setHandler("GET", "/servers/files/download",
                      guarded(
                          [this, operations](const RecordedRequest &request, const QString &serverId) {
                              // The address names the file as resolved, so no ".." reaches it.
                              const QString local = operations(serverId).downloadable(fileApiQuery(request, "file"));
                              const QString path = m_store->rootOf(serverId).remotePath(local);
                              return FakeReply::ok(m_transfers->fileUrl(serverId, path, true));
                          },
                          fromQuery));
    server.setHandler("GET", "/servers/files/previewFile",
                      guarded(
                          [operations](const RecordedRequest &request, const QString &serverId) {
                              // The daemon answers an empty file with an envelope that has no body at all.
                              const QString text = operations(serverId).preview(fileApiQuery(request, "file"));
                              return text.isEmpty() ? FakeReply::ok() : FakeReply::ok(text);
                          },
                          fromQuery));
    server.setHandler("POST", "/servers/files/saveFile",
                      guarded(
                          [operations](const RecordedRequest &request, const QString &serverId) {
                              operations(serverId).save(fileApiField(request, "file"),
                                                        fileApiField(request, "content"));
                              return FakeReply::ok();
                          },
                          fromBody));
    server.setHandler("POST", "/servers/files/createFolder",
                      guarded(
                          [operations](const RecordedRequest &request, const QString &serverId) {
                              operations(serverId).createFolder(fileApiField(request, "path"),
                                                                fileApiField(request, "folderName"));
                              return FakeReply::ok();
                          },
                          fromBody));
    server.setHandler("POST", "/servers/files/deleteFile",
                      guarded(
                          [operations](const RecordedRequest &request, const QString &serverId) {
                              operations(serverId).remove(fileApiField(request, "path"), fileApiNames(request));
                              return FakeReply::ok();
                          },
                          fromBody));
    server.setHandler(
        "POST", "/servers/files/renameFile",
        guarded(
            [operations](const RecordedRequest &request, const QString &serverId) {
                QList<std::pair<QString, QString>> moves;
                for (const QJsonValue &move : request.json().toObject().value(QStringLiteral("files")).toArray())
                    moves.append({move[QStringLiteral("from")].toString(), move[QStringLiteral("to")].toString()});
                operations(serverId).move(fileApiField(request, "path"), moves);
                return FakeReply::ok();
            },
            fromBody));
    server.setHandler("POST", "/servers/files/copy",
                      guarded(
                          [operations](const RecordedRequest &request, const QString &serverId) {
                              operations(serverId).copy(fileApiField(request, "file"));
                              return FakeReply::ok();
                          },
                          fromBody));
    server.setHandler("POST", "/servers/files/compress",
                      guarded(
                          [operations](const RecordedRequest &request, const QString &serverId) {
                              operations(serverId).compress(fileApiField(request, "path"), fileApiNames(request));
                              return FakeReply::ok();
                          },
                          fromBody));
    server.setHandler(
        "POST", "/servers/files/decompress",
        guarded(
            [this, operations](const RecordedRequest &request, const QString &serverId) {
                // Unpacked at once; the answer (success or refusal) comes after the delay.
                try {
                    operations(serverId).decompress(fileApiField(request, "path"), fileApiField(request, "file"));
                } catch (const CloudFileRefusal &refusal) {
                    return FakeReply::fail(refusal.status, refusal.message).withDelay(m_decompressDelayMs);
                }
                return FakeReply::ok().withDelay(m_decompressDelayMs);
            },
            fromBody));
}

} // namespace kivo::dev::cloud
