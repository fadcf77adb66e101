#include "services/game/game_room_members.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

#include <algorithm>

namespace kivo {

namespace {

const QString kUserId = QStringLiteral("userId");

} // namespace

bool GameRoomMembers::isKing(const QList<GameRoomUser> &members, const QString &userId) {
    return std::any_of(members.cbegin(), members.cend(), [&userId](const GameRoomUser &member) {
        return member.isRoomKing == 1 && member.userId == userId;
    });
}

QList<GameRoomUser> GameRoomMembers::applyLatency(QList<GameRoomUser> members, const QJsonObject &body) {
    const QString userId = json::requireString(body, kUserId);
    const qint64 latency = json::requireInt(body, QStringLiteral("latency"));
    const bool direct = json::nullableBool(body, QStringLiteral("isDirectMode")).value_or(true);
    for (GameRoomUser &member : members)
        if (member.userId == userId)
            member = member.copyWith(direct, latency);
    return members;
}

QList<GameRoomUser> GameRoomMembers::applyJoin(QList<GameRoomUser> members, const QJsonObject &body) {
    const GameRoomUser joined = GameRoomUser::fromJson(body);
    bool listed = false;
    for (GameRoomUser &member : members) {
        if (member.userId != joined.userId)
            continue;
        listed = true;
        // The server announces a member again once its network is up, with the address it was given there.
        if (!joined.virtualIp.isEmpty())
            member.virtualIp = joined.virtualIp;
    }
    if (!listed)
        members.append(joined);
    return members;
}

QList<GameRoomUser> GameRoomMembers::applyExit(QList<GameRoomUser> members, const QJsonObject &body) {
    if (!body.contains(QStringLiteral("id")))
        return members;
    const QString id = TypeConverter::parseString(body.value(QStringLiteral("id")));
    members.removeIf([&id](const GameRoomUser &member) { return member.userId == id; });
    return members;
}

QList<GameRoomUser> GameRoomMembers::applyTransfer(QList<GameRoomUser> members, const QJsonObject &body) {
    const QString king = TypeConverter::parseString(body.value(kUserId));
    qsizetype kingAt = -1;
    for (qsizetype i = 0; i < members.size(); ++i) {
        members[i].isRoomKing = members[i].userId == king ? 1 : 0;
        if (kingAt < 0 && members[i].isRoomKing == 1)
            kingAt = i;
    }
    if (kingAt > 0)
        members.move(kingAt, 0);
    return members;
}

} // namespace kivo
