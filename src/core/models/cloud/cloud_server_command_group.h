#pragma once

#include "models/cloud/cloud_server_command.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo::cloud {

// A named group of console shortcut commands.
struct CloudServerCommandGroup {
    QString name;
    QList<CloudServerCommand> cloudServerCommands;

    // Both keys are required, the commands as a list of objects; JsonError otherwise.
    static CloudServerCommandGroup fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const CloudServerCommandGroup &) const = default;
};

} // namespace kivo::cloud
