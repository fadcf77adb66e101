#include "cloud_route_support.h"

#include <QJsonArray>
#include <QRegularExpression>

using kivo::test::FakeReply;
using kivo::test::RecordedRequest;

namespace kivo::dev::cloud {

namespace {
constexpr int kPasswordLength = 16;

DatabaseRecord *databaseOf(RentedServer &server, const QString &id) {
    for (DatabaseRecord &database : server.databases)
        if (database.id == id)
            return &database;
    return nullptr;
}

QString serverNumber(const RentedServer &server) { return server.id.section(QLatin1Char('-'), -1); }
} // namespace

// MySQL databases of a server: up to its database limit, each with a host and a password that can be reset.
void installDatabaseRoutes(CloudRouteContext &cloud) {
    setPathServerHandler(cloud, "GET", "/servers/databases/getDatabases/", 1,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &) {
                             QJsonArray list;
                             for (const DatabaseRecord &database : rented.databases)
                                 list.append(databaseJson(database));
                             return FakeReply::ok(list);
                         });

    cloud.dev.server.setHandler(
        "POST", "/servers/databases/create",
        bodyServerHandler(cloud, [](const RecordedRequest &request, RentedServer &rented) {
            static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_]{1,32}$"));
            static const QRegularExpression validRemote(QStringLiteral("^[A-Za-z0-9.%:_-]{1,64}$"));
            const QJsonObject body = request.json().toObject();
            const QString name = body.value("database").toString();
            const QString remote = body.value("remote").toString();
            if (!validName.match(name).hasMatch())
                return refused(QStringLiteral("数据库名称只能包含字母、数字和下划线，且不超过32个字符"));
            if (!validRemote.match(remote).hasMatch())
                return refused(QStringLiteral("连接IP白名单格式不正确"));
            if (rented.databases.size() >= rented.databaseLimit)
                return refused(QStringLiteral("数据库数量已达上限，请升级后再试"));
            const QString fullName = QStringLiteral("s%1_%2").arg(serverNumber(rented), name);
            for (const DatabaseRecord &database : rented.databases)
                if (database.name == fullName)
                    return refused(QStringLiteral("数据库名称已存在"));
            DatabaseRecord database{QStringLiteral("db%1").arg(rented.nextDatabase++), fullName,
                                    QStringLiteral("u%1_%2").arg(serverNumber(rented), randomText(6).toLower()), remote,
                                    randomText(kPasswordLength)};
            rented.databases.append(database);
            return FakeReply::ok(databaseJson(database));
        }));

    setPathServerHandler(cloud, "POST", "/servers/databases/password/", 2,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &ids) {
                             DatabaseRecord *database = databaseOf(rented, ids.at(1));
                             if (!database)
                                 return refused(QStringLiteral("数据库不存在"));
                             database->password = randomText(kPasswordLength);
                             return FakeReply::ok();
                         });

    setPathServerHandler(cloud, "POST", "/servers/databases/delete/", 2,
                         [](const RecordedRequest &, RentedServer &rented, const QStringList &ids) {
                             if (!databaseOf(rented, ids.at(1)))
                                 return refused(QStringLiteral("数据库不存在"));
                             rented.databases.removeIf([&](const DatabaseRecord &d) { return d.id == ids.at(1); });
                             return FakeReply::ok();
                         });
}

} // namespace kivo::dev::cloud
