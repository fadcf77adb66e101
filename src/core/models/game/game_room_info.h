#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// The full description of one room and its game.
struct GameRoomInfo {
    QString id;
    std::optional<QString> gameRoomName;
    qint64 maxHeadcount = 0;
    std::optional<QString> roomNo;
    QString roomShareCode; // the code share texts carry
    std::optional<bool> isAllowJoin;
    QString gameId;
    std::optional<QString> gameName;
    std::optional<QString> gameIcon;
    std::optional<QString> gameBackground;
    std::optional<QString> gameSummary;
    std::optional<QString> gameIntroduction;
    std::optional<QString> gameTutorialAddress;
    std::optional<QString> nodeName;
    qint64 joinUserTotal = 0; // members in the room now

    static GameRoomInfo fromJson(const QJsonObject &json);
    // Optional fields only when present.
    QJsonObject toJson() const;
    // One line for diagnostics.
    QString toString() const;
};

} // namespace kivo
