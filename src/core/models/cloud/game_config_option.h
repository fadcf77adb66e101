#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo::cloud {

// One choice of a "select" or "select_box" setting.
struct GameConfigOption {
    QString key;
    QString value;

    // Missing or null keys are empty; a value of another kind is a JsonError.
    static GameConfigOption fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const GameConfigOption &) const = default;
};

} // namespace kivo::cloud
