#include "models/cloud/server_package.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

ServerPackage ServerPackage::fromJson(const QJsonObject &json) {
    ServerPackage package;
    package.id = json::requireString(json, QStringLiteral("id"));
    package.title = json::requireString(json, QStringLiteral("title"));
    package.cpuModel = json::requireString(json, QStringLiteral("cpuModel"));
    package.cpu = json::requireInt(json, QStringLiteral("cpu"));
    package.memory = json::requireInt(json, QStringLiteral("memory"));
    package.disk = json::requireInt(json, QStringLiteral("disk"));
    package.io = json::optInt(json, QStringLiteral("io"));
    package.port = json::requireInt(json, QStringLiteral("port"));
    package.db = json::nullableInt(json, QStringLiteral("db"));
    package.backups = json::nullableInt(json, QStringLiteral("backups"));
    package.proposal = json::requireString(json, QStringLiteral("proposal"));
    package.nodeId = json::requireInt(json, QStringLiteral("nodeId"));
    package.nestId = json::requireInt(json, QStringLiteral("nestId"));
    package.sort = json::optInt(json, QStringLiteral("sort"));
    package.state = json::optInt(json, QStringLiteral("state"));
    package.createTime = json::nullableString(json, QStringLiteral("createTime"));
    package.updateTime = json::nullableString(json, QStringLiteral("updateTime"));
    return package;
}

QJsonObject ServerPackage::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("cpuModel"), cpuModel},
            {QStringLiteral("cpu"), cpu},
            {QStringLiteral("memory"), memory},
            {QStringLiteral("disk"), disk},
            {QStringLiteral("io"), io},
            {QStringLiteral("port"), port},
            {QStringLiteral("db"), json::orNull(db)},
            {QStringLiteral("backups"), json::orNull(backups)},
            {QStringLiteral("proposal"), proposal},
            {QStringLiteral("nodeId"), nodeId},
            {QStringLiteral("nestId"), nestId},
            {QStringLiteral("sort"), sort},
            {QStringLiteral("state"), state},
            {QStringLiteral("createTime"), json::orNull(createTime)},
            {QStringLiteral("updateTime"), json::orNull(updateTime)}};
}

} // namespace kivo::cloud
