#pragma once

#include "models/cloud/game_config_setting.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo::cloud {

// One tab of a game-settings form.
struct GameConfigGroup {
    QString groupId;
    QString groupName;
    QList<GameConfigSetting> settings;

    // Missing or null keys are empty; "settings", when present, must be a list of objects.
    static GameConfigGroup fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const GameConfigGroup &) const = default;
};

} // namespace kivo::cloud
