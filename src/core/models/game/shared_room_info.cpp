#include "models/game/shared_room_info.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

#include <QStringList>

namespace kivo {

SharedRoomInfo SharedRoomInfo::fromJson(const QJsonObject &json) {
    SharedRoomInfo info;
    info.id = json::requireString(json, QStringLiteral("id"));
    info.gameRoomName = json::requireString(json, QStringLiteral("gameRoomName"));
    info.maxHeadcount = json::requireTruncatedInt(json, QStringLiteral("maxHeadcount"));
    info.joinCount = json::requireTruncatedInt(json, QStringLiteral("joinCount"));
    info.roomNo = json::requireString(json, QStringLiteral("roomNo"));
    info.password = json::nullableString(json, QStringLiteral("password"));
    info.gameName = json::requireString(json, QStringLiteral("gameName"));
    info.gameIcon = json::requireString(json, QStringLiteral("gameIcon"));
    info.nickname = json::requireString(json, QStringLiteral("nickname"));
    info.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    info.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    info.nwid = json::requireString(json, QStringLiteral("nwid"));
    info.node = json.value(QStringLiteral("node"));
    return info;
}

QJsonObject SharedRoomInfo::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("gameRoomName"), gameRoomName},
                       {QStringLiteral("maxHeadcount"), maxHeadcount},
                       {QStringLiteral("joinCount"), joinCount},
                       {QStringLiteral("roomNo"), roomNo},
                       {QStringLiteral("password"), json::orNull(password)},
                       {QStringLiteral("gameName"), gameName},
                       {QStringLiteral("gameIcon"), gameIcon},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("nicknameCode"), nicknameCode},
                       {QStringLiteral("headPortrait"), headPortrait},
                       {QStringLiteral("nwid"), nwid},
                       {QStringLiteral("node"), node.isUndefined() ? QJsonValue() : node}};
}

QString SharedRoomInfo::toString() const {
    const QStringList fields{
        QStringLiteral("id: ") + id,
        QStringLiteral("gameRoomName: ") + gameRoomName,
        QStringLiteral("maxHeadcount: ") + QString::number(maxHeadcount),
        QStringLiteral("joinCount: ") + QString::number(joinCount),
        QStringLiteral("roomNo: ") + roomNo,
        QStringLiteral("gameName: ") + gameName,
        QStringLiteral("gameIcon: ") + gameIcon,
        QStringLiteral("nickname: ") + nickname,
        QStringLiteral("nicknameCode: ") + nicknameCode,
        QStringLiteral("headPortrait: ") + headPortrait,
        QStringLiteral("nwid: ") + nwid,
        QStringLiteral("node: ") +
            (node.isUndefined() || node.isNull() ? QStringLiteral("null") : TypeConverter::parseString(node)),
    };
    return QStringLiteral("SharedRoomInfo{") + fields.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace kivo
