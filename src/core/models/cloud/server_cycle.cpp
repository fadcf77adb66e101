#include "models/cloud/server_cycle.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

ServerCycle ServerCycle::fromJson(const QJsonObject &json) {
    ServerCycle cycle;
    cycle.id = json::requireString(json, QStringLiteral("id"));
    cycle.name = json::requireString(json, QStringLiteral("name"));
    cycle.unit = json::requireString(json, QStringLiteral("unit"));
    cycle.discount = json::requireString(json, QStringLiteral("discount"));
    json::requireInt(json, QStringLiteral("day"));
    json::requireInt(json, QStringLiteral("state"));
    for (const char *key : {"createTime", "updateTime", "createUser", "updateUser", "deletedAt"})
        json::nullableString(json, QString::fromLatin1(key));
    return cycle;
}

} // namespace kivo::cloud
