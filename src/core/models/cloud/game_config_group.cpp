#include "models/cloud/game_config_group.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

GameConfigGroup GameConfigGroup::fromJson(const QJsonObject &json) {
    GameConfigGroup group;
    group.groupId = json::optString(json, QStringLiteral("groupId"));
    group.groupName = json::optString(json, QStringLiteral("groupName"));
    const QString settingsKey = QStringLiteral("settings");
    if (const QJsonValue settings = json.value(settingsKey); !settings.isUndefined() && !settings.isNull())
        group.settings = json::recordList<GameConfigSetting>(settings, settingsKey);
    return group;
}

QJsonObject GameConfigGroup::toJson() const {
    return {{QStringLiteral("groupId"), groupId},
            {QStringLiteral("groupName"), groupName},
            {QStringLiteral("settings"), json::recordArray(settings)}};
}

} // namespace kivo::cloud
