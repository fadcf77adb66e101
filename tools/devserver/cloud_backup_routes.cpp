#include "cloud_backup_archive.h"
#include "cloud_consoles.h"
#include "cloud_route_support.h"
#include "dev_clock.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QUuid>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {
constexpr int kMaxBackupNameLength = 30;
const QString kDownloadPrefix = QStringLiteral("/cloud-downloads/backups/");

BackupRecord *backupOf(RentedServer &server, const QString &uuid) {
    for (BackupRecord &backup : server.backups)
        if (backup.uuid == uuid)
            return &backup;
    return nullptr;
}

QString urlSegment(const QString &id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

void completeBackup(BackupRecord &backup) {
    backup.successful = true;
    backup.completedAt = kivo::dev::serverNow().toUTC();
    backup.bytes = 8 * 1024 * 1024 + qint64(QRandomGenerator::global()->bounded(400 * 1024 * 1024));
    backup.checksum =
        QStringLiteral("sha1:") +
        QString::fromLatin1(QCryptographicHash::hash(backup.uuid.toUtf8(), QCryptographicHash::Sha1).toHex());
}
} // namespace

// Backups: up to the server's backup limit, a lock that keeps one from deletion, a download address served
// over loopback http, and a restore that the console shows.
void installBackupRoutes(CloudRouteContext &cloud) {
    auto &server = cloud.dev.server;

    setPathServerHandler(cloud, "GET", "/servers/backups/getBackups/", 1,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &) {
                             QJsonArray list;
                             for (const BackupRecord &backup : rented.backups)
                                 list.append(backupJson(backup));
                             return FakeReply::ok(list);
                         });

    server.setHandler("POST", "/servers/netWorks/create",
                      bodyServerHandler(cloud, [&cloud](const RecordedRequest &request, RentedServer &rented) {
                          const QJsonObject body = request.json().toObject();
                          const QString name = body.value("name").toString().trimmed();
                          if (name.isEmpty())
                              return refused(QStringLiteral("备份名称不能为空"));
                          if (name.size() > kMaxBackupNameLength)
                              return refused(QStringLiteral("备份名称不能超过%1个字符").arg(kMaxBackupNameLength));
                          if (rented.backups.size() >= rented.backupLimit)
                              return refused(QStringLiteral("备份数量已达上限，请升级后再试"));
                          if (rented.installing || rented.restoring)
                              return refused(QStringLiteral("服务器正在安装或回档中，暂时无法备份"));
                          BackupRecord backup;
                          backup.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                          backup.name = name;
                          backup.locked = body.value("isLocked").toBool();
                          for (const QString &line : body.value("ignored").toString().split(QLatin1Char('\n')))
                              if (!line.trimmed().isEmpty())
                                  backup.ignored.append(line.trimmed());
                          backup.createdAt = kivo::dev::serverNow().toUTC();
                          rented.backups.append(backup);
                          // The backup runs for a little while before it can be downloaded or restored.
                          QTimer::singleShot(cloud.store.timings().backupMs, &cloud.store,
                                             [&cloud, serverId = rented.id, uuid = backup.uuid] {
                                                 if (RentedServer *owner = cloud.store.find(serverId))
                                                     if (BackupRecord *made = backupOf(*owner, uuid))
                                                         completeBackup(*made);
                                             });
                          return FakeReply::ok();
                      }));

    setPathServerHandler(cloud, "POST", "/servers/backups/lock/", 2,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &ids) {
                             BackupRecord *backup = backupOf(rented, ids.at(1));
                             if (!backup)
                                 return refused(QStringLiteral("备份不存在"));
                             backup->locked = !backup->locked;
                             return FakeReply::ok();
                         });

    setPathServerHandler(cloud, "POST", "/servers/backups/delete/", 2,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &ids) {
                             const BackupRecord *backup = backupOf(rented, ids.at(1));
                             if (!backup)
                                 return refused(QStringLiteral("备份不存在"));
                             if (backup->locked)
                                 return refused(QStringLiteral("备份已锁定，请先解锁后再删除"));
                             rented.backups.removeIf([&](const BackupRecord &b) { return b.uuid == ids.at(1); });
                             return FakeReply::ok();
                         });

    setPathServerHandler(cloud, "GET", "/servers/backups/download/", 2,
                         [&cloud](const RecordedRequest &, RentedServer &rented, const QStringList &ids) {
                             BackupRecord *backup = backupOf(rented, ids.at(1));
                             if (!backup)
                                 return refused(QStringLiteral("备份不存在"));
                             if (!backup->successful)
                                 return refused(QStringLiteral("备份尚未完成"));
                             if (backup->addressWithoutBody)
                                 return FakeReply::ok();
                             backup->downloadKey = randomText(24);
                             return FakeReply::ok(cloud.dev.server.origin() + kDownloadPrefix + urlSegment(rented.id) +
                                                  QLatin1Char('/') + urlSegment(backup->uuid) +
                                                  QStringLiteral("?key=") + backup->downloadKey);
                         });

    // The address handed out above; only its key lets the file out.
    server.setHandler("GET", kDownloadPrefix + QLatin1Char('*'), [&cloud](const RecordedRequest &request) {
        const auto ids = pathIds(request, kDownloadPrefix, 2);
        RentedServer *rented = ids ? cloud.store.find(ids->at(0)) : nullptr;
        const BackupRecord *backup = rented ? backupOf(*rented, ids->at(1)) : nullptr;
        const QString key = request.query.queryItemValue(QStringLiteral("key"));
        if (!backup || !backup->successful || key.isEmpty() || key != backup->downloadKey)
            return FakeReply::raw("not found", 404);
        FakeReply reply = FakeReply::raw(backupArchive(rented->name, backup->name), 200, "application/zip");
        reply.headers.append(
            qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"backup.zip\"")));
        return reply;
    });

    server.setHandler("POST", "/servers/backups/restore",
                      bodyServerHandler(cloud, [&cloud](const RecordedRequest &request, RentedServer &rented) {
                          const BackupRecord *backup = backupOf(rented, request.json()["uuid"].toString());
                          if (!backup)
                              return refused(QStringLiteral("备份不存在"));
                          if (!backup->successful)
                              return refused(QStringLiteral("备份尚未完成"));
                          if (rented.expired())
                              return refused(QStringLiteral("服务器已过期，请先续费"));
                          if (rented.installing || rented.restoring)
                              return refused(QStringLiteral("服务器正在安装或回档中，请稍后再试"));
                          cloud.consoles.restore(rented);
                          return FakeReply::ok();
                      }));
}

} // namespace kivo::dev::cloud
