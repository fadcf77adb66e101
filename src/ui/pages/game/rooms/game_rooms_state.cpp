#include "pages/game/rooms/game_rooms_state.h"

#include <cmath>

namespace kivo {

QString GameRoomsState::idText(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    return {};
}

void GameRoomsState::applySearch(const QString &text) {
    m_appliedSearch = text.trimmed().toLower();
    m_currentPage = 1;
}

void GameRoomsState::setNoPasswordFilter(bool on) {
    m_noPasswordFilter = on;
    m_currentPage = 1;
}

bool GameRoomsState::matchesSearch(const GameRoom &room, const QString &needle) {
    return needle.isEmpty() || room.title.toLower().contains(needle) || room.roomNo.toLower().contains(needle);
}

void GameRoomsState::takeFirstPage(const QList<GameRoom> &rooms, bool hasMore, const QString &needle) {
    m_rooms.clear();
    for (const GameRoom &room : rooms)
        if (matchesSearch(room, needle))
            m_rooms.append(room);
    m_hasMore = hasMore;
}

void GameRoomsState::takeNextPage(int page, const QList<GameRoom> &rooms, bool hasMore, const QString &needle) {
    m_currentPage = page;
    for (const GameRoom &room : rooms) {
        if (!matchesSearch(room, needle))
            continue;
        // The list shifts while paging: a room already shown takes its newer state in place.
        auto listed = std::find_if(m_rooms.begin(), m_rooms.end(),
                                   [&room](const GameRoom &shown) { return shown.id == room.id; });
        if (listed != m_rooms.end())
            *listed = room;
        else
            m_rooms.append(room);
    }
    m_hasMore = hasMore;
}

void GameRoomsState::takeTotals(const QMap<QString, qint64> &totals) {
    m_roomCount = totals.value(QStringLiteral("roomCount"), 0);
    m_playerCount = totals.value(QStringLiteral("playerCount"), 0);
}

GameRoomsState::HallChange GameRoomsState::applyHallChange(const QJsonObject &body, const QString &needle) {
    HallChange change;
    const QString type = body.value(QStringLiteral("type")).toString();
    const QJsonValue gameIdValue = body.value(QStringLiteral("gameId"));
    const bool ours = !gameIdValue.isUndefined() && !gameIdValue.isNull() && idText(gameIdValue) == m_gameId;
    // The counters are this game's: totals pushed with another game's change are not taken.
    const QJsonValue totals = body.value(QStringLiteral("roomTotal"));
    if (ours && totals.isObject()) {
        const QJsonObject total = totals.toObject();
        bool ok = false;
        const qint64 rooms = idText(total.value(QStringLiteral("roomCount"))).toLongLong(&ok, 10);
        if (ok)
            m_roomCount = rooms;
        const qint64 players = idText(total.value(QStringLiteral("playerCount"))).toLongLong(&ok, 10);
        if (ok)
            m_playerCount = players;
        change.counters = true;
    }
    if (!ours)
        return change;
    const QJsonValue item = body.value(QStringLiteral("gameRoomItem"));
    const bool create = type == QLatin1String("createRoom");
    const bool update = type == QLatin1String("updateRoom") || type == QLatin1String("exitRoom");
    if (type == QLatin1String("deleteRoom")) {
        const QJsonValue idValue = body.value(QStringLiteral("gameRoomId"));
        if (idValue.isUndefined() || idValue.isNull())
            return change;
        const QString id = idText(idValue);
        if (m_rooms.removeIf([&id](const GameRoom &room) { return room.id == id; }) == 0)
            return change;
    } else if (create || update) {
        if (!item.isObject())
            return change;
        GameRoom room;
        try {
            room = GameRoom::fromJson(item.toObject());
        } catch (const std::exception &) {
            return change;
        }
        auto listed = std::find_if(m_rooms.begin(), m_rooms.end(),
                                   [&room](const GameRoom &shown) { return shown.id == room.id; });
        if (create) {
            if (!matchesSearch(room, needle))
                return change;
            if (m_noPasswordFilter && room.isPassword != QLatin1String("0"))
                return change;
            // A repeated announcement of a listed room refreshes it where it is.
            if (listed != m_rooms.end())
                *listed = room;
            else
                m_rooms.prepend(room);
        } else {
            if (listed == m_rooms.end())
                return change;
            *listed = room;
        }
    } else {
        return change;
    }
    change.rooms = true;
    return change;
}

} // namespace kivo
