#include "models/game/game_room_user.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

namespace kivo {

GameRoomUser GameRoomUser::fromJson(const QJsonObject &json) {
    GameRoomUser user;
    user.virtualIp = json::requireString(json, QStringLiteral("virtualIp"));
    user.latency = json::wholeNumber(json.value(QStringLiteral("latency"))).value_or(0);
    user.isDirectMode = json::requireBool(json, QStringLiteral("isDirectMode"));
    user.isRoomKing = json::requireTruncatedInt(json, QStringLiteral("isRoomKing"));
    user.userId = TypeConverter::parseString(json.value(QStringLiteral("userId")));
    user.nickname = json::requireString(json, QStringLiteral("nickname"));
    user.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    user.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    user.isOnline = json::nullableBool(json, QStringLiteral("isOnline"));
    return user;
}

QJsonObject GameRoomUser::toJson() const {
    return QJsonObject{{QStringLiteral("virtualIp"), virtualIp},
                       {QStringLiteral("latency"), latency},
                       {QStringLiteral("isDirectMode"), isDirectMode},
                       {QStringLiteral("isRoomKing"), isRoomKing},
                       {QStringLiteral("userId"), userId},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("nicknameCode"), nicknameCode},
                       {QStringLiteral("headPortrait"), headPortrait},
                       {QStringLiteral("isOnline"), isOnline ? QJsonValue(*isOnline) : QJsonValue()}};
}

GameRoomUser GameRoomUser::copyWith(bool newIsDirectMode, qint64 newLatency) const {
    GameRoomUser copy = *this;
    copy.isDirectMode = newIsDirectMode;
    copy.latency = newLatency;
    return copy;
}

} // namespace kivo
