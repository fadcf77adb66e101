#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo::cloud {

// The validation rules of one game setting; the form decides the messages and their order.
struct GameConfigRules {
    std::optional<bool> required;
    std::optional<bool> integer;
    std::optional<qint64> max_value; // applies only with integer
    std::optional<qint64> min_value; // applies only with integer
    std::optional<QString> url;      // a pattern the value must contain a match of
    std::optional<QString> regex;    // a pattern the value must contain a match of

    // Every key is optional; a value of another kind is a JsonError.
    static GameConfigRules fromJson(const QJsonObject &json);
    // All six keys, null for the absent ones.
    QJsonObject toJson() const;

    bool operator==(const GameConfigRules &) const = default;
};

} // namespace kivo::cloud
