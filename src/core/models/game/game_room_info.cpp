#include "models/game/game_room_info.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

#include <QStringList>

namespace kivo {

namespace {
const QString kGameRoomName = QStringLiteral("gameRoomName");
const QString kRoomNo = QStringLiteral("roomNo");
const QString kGameName = QStringLiteral("gameName");
const QString kGameIcon = QStringLiteral("gameIcon");
const QString kGameBackground = QStringLiteral("gameBackground");
const QString kGameSummary = QStringLiteral("gameSummary");
const QString kGameIntroduction = QStringLiteral("gameIntroduction");
const QString kGameTutorialAddress = QStringLiteral("gameTutorialAddress");
const QString kNodeName = QStringLiteral("nodeName");

QString text(const std::optional<QString> &value) { return value.value_or(QStringLiteral("null")); }
} // namespace

GameRoomInfo GameRoomInfo::fromJson(const QJsonObject &json) {
    GameRoomInfo info;
    info.id = TypeConverter::parseString(json.value(QStringLiteral("id")));
    info.gameRoomName = json::nullableString(json, kGameRoomName);
    info.maxHeadcount = TypeConverter::parseInt(json.value(QStringLiteral("maxHeadcount")));
    info.roomNo = json::nullableString(json, kRoomNo);
    info.roomShareCode = TypeConverter::parseString(json.value(QStringLiteral("roomShareCode")));
    info.isAllowJoin = json::nullableBool(json, QStringLiteral("isAllowJoin"));
    info.gameId = TypeConverter::parseString(json.value(QStringLiteral("gameId")));
    info.gameName = json::nullableString(json, kGameName);
    info.gameIcon = json::nullableString(json, kGameIcon);
    info.gameBackground = json::nullableString(json, kGameBackground);
    info.gameSummary = json::nullableString(json, kGameSummary);
    info.gameIntroduction = json::nullableString(json, kGameIntroduction);
    info.gameTutorialAddress = json::nullableString(json, kGameTutorialAddress);
    info.nodeName = json::nullableString(json, kNodeName);
    info.joinUserTotal = TypeConverter::parseInt(json.value(QStringLiteral("joinUserTotal")));
    return info;
}

QJsonObject GameRoomInfo::toJson() const {
    QJsonObject out{{QStringLiteral("id"), id},
                    {QStringLiteral("maxHeadcount"), maxHeadcount},
                    {QStringLiteral("roomShareCode"), roomShareCode},
                    {QStringLiteral("gameId"), gameId},
                    {QStringLiteral("joinUserTotal"), joinUserTotal}};
    const auto put = [&out](const QString &key, const std::optional<QString> &value) {
        if (value)
            out.insert(key, *value);
    };
    put(kGameRoomName, gameRoomName);
    put(kRoomNo, roomNo);
    if (isAllowJoin)
        out.insert(QStringLiteral("isAllowJoin"), *isAllowJoin);
    put(kGameName, gameName);
    put(kGameIcon, gameIcon);
    put(kGameBackground, gameBackground);
    put(kGameSummary, gameSummary);
    put(kGameIntroduction, gameIntroduction);
    put(kGameTutorialAddress, gameTutorialAddress);
    put(kNodeName, nodeName);
    return out;
}

QString GameRoomInfo::toString() const {
    const QStringList fields{
        QStringLiteral("id: ") + id,
        QStringLiteral("gameRoomName: ") + text(gameRoomName),
        QStringLiteral("maxHeadcount: ") + QString::number(maxHeadcount),
        QStringLiteral("roomNo: ") + text(roomNo),
        QStringLiteral("roomShareCode: ") + roomShareCode,
        QStringLiteral("isAllowJoin: ") +
            (isAllowJoin ? (*isAllowJoin ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null")),
        QStringLiteral("gameId: ") + gameId,
        QStringLiteral("gameName: ") + text(gameName),
        QStringLiteral("gameIcon: ") + text(gameIcon),
        QStringLiteral("gameBackground: ") + text(gameBackground),
        QStringLiteral("gameSummary: ") + text(gameSummary),
        QStringLiteral("gameIntroduction: ") + text(gameIntroduction),
        QStringLiteral("gameTutorialAddress: ") + text(gameTutorialAddress),
        QStringLiteral("nodeName: ") + text(nodeName),
        QStringLiteral("joinUserTotal: ") + QString::number(joinUserTotal),
    };
    return QStringLiteral("GameRoomInfo{") + fields.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace kivo
