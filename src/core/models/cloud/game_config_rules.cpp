#include "models/cloud/game_config_rules.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

namespace {
QJsonValue flagOrNull(const std::optional<bool> &flag) { return flag ? QJsonValue(*flag) : QJsonValue(); }
} // namespace

GameConfigRules GameConfigRules::fromJson(const QJsonObject &json) {
    GameConfigRules rules;
    rules.required = json::nullableBool(json, QStringLiteral("required"));
    rules.integer = json::nullableBool(json, QStringLiteral("integer"));
    rules.max_value = json::nullableInt(json, QStringLiteral("max_value"));
    rules.min_value = json::nullableInt(json, QStringLiteral("min_value"));
    rules.url = json::nullableString(json, QStringLiteral("url"));
    rules.regex = json::nullableString(json, QStringLiteral("regex"));
    return rules;
}

QJsonObject GameConfigRules::toJson() const {
    return {{QStringLiteral("required"), flagOrNull(required)},
            {QStringLiteral("integer"), flagOrNull(integer)},
            {QStringLiteral("max_value"), json::orNull(max_value)},
            {QStringLiteral("min_value"), json::orNull(min_value)},
            {QStringLiteral("url"), json::orNull(url)},
            {QStringLiteral("regex"), json::orNull(regex)}};
}

} // namespace kivo::cloud
