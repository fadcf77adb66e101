#include "models/cloud/game_config_setting.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

namespace kivo::cloud {

GameConfigSetting GameConfigSetting::fromJson(const QJsonObject &json) {
    GameConfigSetting setting;
    setting.id = json::optString(json, QStringLiteral("id"));
    setting.desc = json::optString(json, QStringLiteral("desc"));
    const QString rulesKey = QStringLiteral("rules");
    if (const QJsonValue rules = json.value(rulesKey); !rules.isUndefined() && !rules.isNull())
        setting.rules = GameConfigRules::fromJson(json::optObject(json, rulesKey));
    setting.title = json::optString(json, QStringLiteral("title"));
    setting.component = json::optString(json, QStringLiteral("component"));
    setting.defaultValue = TypeConverter::parseString(json.value(QStringLiteral("defaultValue")));
    const QString optionsKey = QStringLiteral("options");
    if (const QJsonValue options = json.value(optionsKey); !options.isUndefined() && !options.isNull())
        setting.options = json::recordList<GameConfigOption>(options, optionsKey);
    return setting;
}

QJsonObject GameConfigSetting::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("rules"), rules ? QJsonValue(rules->toJson()) : QJsonValue()},
            {QStringLiteral("title"), title},
            {QStringLiteral("component"), component},
            {QStringLiteral("defaultValue"), defaultValue},
            {QStringLiteral("options"), options ? QJsonValue(json::recordArray(*options)) : QJsonValue()}};
}

} // namespace kivo::cloud
