#include "models/game/game_room.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

namespace kivo {

namespace {
// The value's text form; `fallback` when missing or null.
QString anyAsText(const QJsonObject &o, const QString &key, const QString &fallback) {
    const QJsonValue v = o.value(key);
    return v.isUndefined() || v.isNull() ? fallback : TypeConverter::parseString(v);
}
} // namespace

GameRoom GameRoom::fromJson(const QJsonObject &json) {
    GameRoom room;
    room.id = anyAsText(json, QStringLiteral("id"), QStringLiteral("null"));
    room.roomNo = json::optString(json, QStringLiteral("roomNo"));
    room.title = json::optString(json, QStringLiteral("title"));
    room.maxHeadcount = json::optInt(json, QStringLiteral("maxHeadcount"));
    room.joinCount = json::optInt(json, QStringLiteral("joinCount"));
    room.isPublic = json::optInt(json, QStringLiteral("isPublic"));
    room.isAllowJoin = json::optBool(json, QStringLiteral("isAllowJoin"));
    room.isPassword = anyAsText(json, QStringLiteral("isPassword"), QStringLiteral("0"));
    room.nickname = json::optString(json, QStringLiteral("nickname"));
    room.nicknameCode = json::optString(json, QStringLiteral("nicknameCode"));
    room.headPortrait = json::optString(json, QStringLiteral("headPortrait"));
    room.route = json::nullableString(json, QStringLiteral("route"));
    return room;
}

QJsonObject GameRoom::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("roomNo"), roomNo},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("maxHeadcount"), maxHeadcount},
                       {QStringLiteral("joinCount"), joinCount},
                       {QStringLiteral("isPublic"), isPublic},
                       {QStringLiteral("isAllowJoin"), isAllowJoin},
                       {QStringLiteral("isPassword"), isPassword},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("nicknameCode"), nicknameCode},
                       {QStringLiteral("headPortrait"), headPortrait},
                       {QStringLiteral("route"), json::orNull(route)}};
}

} // namespace kivo
