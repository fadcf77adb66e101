#include "models/cloud/cloud_server_command.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

CloudServerCommand CloudServerCommand::fromJson(const QJsonObject &json) {
    return {json::requireString(json, QStringLiteral("command")),
            json::requireString(json, QStringLiteral("introduce"))};
}

QJsonObject CloudServerCommand::toJson() const {
    return {{QStringLiteral("command"), command}, {QStringLiteral("introduce"), introduce}};
}

} // namespace kivo::cloud
