#pragma once

#include "models/cloud/game_config_option.h"
#include "models/cloud/game_config_rules.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kivo::cloud {

// One field of a game-settings form.
struct GameConfigSetting {
    QString id; // the setting's key
    QString desc;
    std::optional<GameConfigRules> rules;
    QString title;
    QString component;    // "switch", "input", "select" or "select_box"; anything else draws no input
    QString defaultValue; // the current value
    std::optional<QList<GameConfigOption>> options;

    // Texts default to empty, rules and options to none; "defaultValue" takes any JSON value as its
    // text. A text key of another kind, rules that are no object or options that are no list of
    // objects are a JsonError.
    static GameConfigSetting fromJson(const QJsonObject &json);
    // Absent rules and options are written as null.
    QJsonObject toJson() const;

    bool operator==(const GameConfigSetting &) const = default;
};

} // namespace kivo::cloud
