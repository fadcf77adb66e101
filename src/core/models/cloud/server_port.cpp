#include "models/cloud/server_port.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

ServerPort ServerPort::fromJson(const QJsonObject &json) {
    ServerPort p;
    p.id = json::optInt(json, QStringLiteral("id"));
    p.ipAlias = json::optString(json, QStringLiteral("ipAlias"));
    p.port = json::optInt(json, QStringLiteral("port"));
    p.notes = json::nullableString(json, QStringLiteral("notes"));
    p.isDefault = json::optBool(json, QStringLiteral("isDefault"));
    return p;
}

QJsonObject ServerPort::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("ipAlias"), ipAlias},
            {QStringLiteral("port"), port},
            {QStringLiteral("notes"), json::orNull(notes)},
            {QStringLiteral("isDefault"), isDefault}};
}

} // namespace kivo::cloud
