#include "models/cloud/cloud_server_command_group.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

CloudServerCommandGroup CloudServerCommandGroup::fromJson(const QJsonObject &json) {
    const QString commandsKey = QStringLiteral("cloudServerCommands");
    return {json::requireString(json, QStringLiteral("name")),
            json::recordList<CloudServerCommand>(json.value(commandsKey), commandsKey)};
}

QJsonObject CloudServerCommandGroup::toJson() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("cloudServerCommands"), json::recordArray(cloudServerCommands)}};
}

} // namespace kivo::cloud
