#pragma once

#include "fake_api_server.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>

namespace kivo::dev {

// The game rooms of the development server, shared by the game areas' routes.

struct Member {
    QString userId;
    QString virtualIp;
    QString zeroTierId;
    int latency = 0;
    bool isDirectMode = true;
};

struct Room {
    QString id;
    QString roomNo;
    QString shareCode;
    QString title;
    QString gameId;
    QString nodeId;
    QString nwid;
    QString password; // empty: none
    QString ownerId;
    int maxHeadcount = 4;
    bool isAllowJoin = true;
    QList<Member> members;
    QList<QJsonObject> chats; // oldest first

    QStringList memberIds() const {
        QStringList ids;
        for (const Member &m : members)
            ids.append(m.userId);
        return ids;
    }
};

struct RoomState {
    QMap<QString, Room> rooms;
    int nextRoom = 1;
    int nextChat = 1;
    quint64 visitorVisits = 0; // counts the demo visitor's visits: a greeting belongs to one
    QMap<QString, QStringList> recentGames{{"10001", {"1", "3"}}}; // user id -> game ids, latest first

    // A room with fresh numbers; the caller fills in the rest and inserts it.
    Room newRoom(const QString &ownerId, const QString &gameId, const QString &nodeId) {
        const int number = nextRoom++;
        Room room;
        room.id = QStringLiteral("room-%1").arg(number);
        room.roomNo = QString::number(100000 + number);
        room.shareCode = QStringLiteral("KV%1").arg(number, 6, 10, QLatin1Char('0'));
        room.nwid = QStringLiteral("8056c2e21c%1").arg(number, 6, 16, QLatin1Char('0'));
        room.gameId = gameId;
        room.nodeId = nodeId;
        room.ownerId = ownerId;
        return room;
    }
    Room *roomOf(const QString &userId) {
        for (auto &room : rooms)
            for (const Member &m : room.members)
                if (m.userId == userId)
                    return &room;
        return nullptr;
    }
    Room *byNo(const QString &roomNo) {
        for (auto &room : rooms)
            if (room.roomNo == roomNo)
                return &room;
        return nullptr;
    }
    Room *byShareCode(const QString &code) {
        for (auto &room : rooms)
            if (room.shareCode == code)
                return &room;
        return nullptr;
    }
    void played(const QString &userId, const QString &gameId) {
        QStringList &games = recentGames[userId];
        games.removeAll(gameId);
        games.prepend(gameId);
    }
    // Leaving: the owner's leave dissolves the room.
    void leave(const QString &userId) {
        Room *room = roomOf(userId);
        if (!room)
            return;
        if (room->ownerId == userId) {
            const Room gone = *room;
            rooms.remove(gone.id);
            if (hooks.dissolved)
                hooks.dissolved(gone);
            return;
        }
        room->members.removeIf([&](const Member &m) { return m.userId == userId; });
        memberLeft(*room, userId);
    }
    static QString freeVirtualIp(const Room &room) {
        for (int host = 1; host < 255; ++host) {
            const QString ip = QStringLiteral("127.1.53.%1").arg(host);
            const bool taken = std::any_of(room.members.cbegin(), room.members.cend(),
                                           [&](const Member &m) { return m.virtualIp == ip; });
            if (!taken)
                return ip;
        }
        return {};
    }
    void addMember(Room &room, const QString &userId, const QString &zeroTierId) {
        for (Member &m : room.members)
            if (m.userId == userId) {
                m.zeroTierId = zeroTierId;
                return;
            }
        leave(userId);
        room.members.append(Member{userId, freeVirtualIp(room), zeroTierId, 0, true});
        played(userId, room.gameId);
        if (hooks.joined)
            hooks.joined(room, userId);
    }

    // What the room page's routes hear about, to push it to the clients.
    struct Hooks {
        std::function<void(Room &room, const QString &userId)> joined;
        std::function<void(Room &room, const QString &userId)> left;
        std::function<void(Room &room)> ownerChanged;
        // A member's network is up, with a new address.
        std::function<void(Room &room, const QString &userId)> readied;
        std::function<void(Room &room, const QJsonObject &line)> chat;
        // A member removed by the owner, after the removal.
        std::function<void(const Room &room, const QString &userId)> kicked;
        // The owner left: the room is gone; `room` is its last state, members included.
        std::function<void(const Room &room)> dissolved;
        // The lobby's "game_hall_change": "createRoom", "updateRoom", "exitRoom" or "deleteRoom".
        std::function<void(const Room &room, const QString &type)> hall;
    } hooks;
    void hallChanged(const Room &room, const QString &type) {
        if (hooks.hall)
            hooks.hall(room, type);
    }
    void kicked(const Room &room, const QString &userId) {
        if (hooks.kicked)
            hooks.kicked(room, userId);
    }
    // Rooms and players of one game, as the lobby's counters show them.
    QJsonObject totals(const QString &gameId) const {
        int roomCount = 0;
        int playerCount = 0;
        for (const Room &room : rooms)
            if (room.gameId == gameId) {
                ++roomCount;
                playerCount += static_cast<int>(room.members.size());
            }
        return {{"roomCount", roomCount}, {"playerCount", playerCount}};
    }
    void memberLeft(Room &room, const QString &userId) {
        if (hooks.left)
            hooks.left(room, userId);
    }
    void ownerChanged(Room &room) {
        if (hooks.ownerChanged)
            hooks.ownerChanged(room);
    }
    void readied(Room &room, const QString &userId) {
        if (hooks.readied)
            hooks.readied(room, userId);
    }
    void chatAdded(Room &room) {
        if (hooks.chat && !room.chats.isEmpty())
            hooks.chat(room, room.chats.last());
    }
};

// The one room state of a server, made on first use and kept as long as the server.
std::shared_ptr<RoomState> sharedRoomState(test::FakeApiServer &server);

} // namespace kivo::dev
