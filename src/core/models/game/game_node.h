#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// A relay node on which rooms are hosted.
struct GameNode {
    QString id;
    QString ip; // the address that is pinged

    static GameNode fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const GameNode &other) const = default;
};

} // namespace kivo
