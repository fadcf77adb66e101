#pragma once

#include "models/game/game_room.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace kivo {

// The room list of one game as its page keeps it: the rooms shown under the applied search and filter,
// the paging, the counters, the room being joined, and how the "game_hall_change" push changes them.
class GameRoomsState {
public:
    enum class View { loading, failed, empty, listing };

    // What a push changed.
    struct HallChange {
        bool counters = false;
        bool rooms = false;
    };

    explicit GameRoomsState(QString gameId) : m_gameId(std::move(gameId)) {}

    View view() const { return m_view; }
    void setView(View view) { m_view = view; }
    const QList<GameRoom> &rooms() const { return m_rooms; }
    qint64 playerCount() const { return m_playerCount; }
    qint64 roomCount() const { return m_roomCount; }
    int currentPage() const { return m_currentPage; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingMore() const { return m_loadingMore; }
    void setLoadingMore(bool loading) { m_loadingMore = loading; }
    bool noPasswordFilter() const { return m_noPasswordFilter; }
    const QString &appliedSearch() const { return m_appliedSearch; }
    const std::optional<QString> &joiningRoomId() const { return m_joiningRoomId; }
    void setJoiningRoomId(std::optional<QString> roomId) { m_joiningRoomId = std::move(roomId); }

    // Each starts again from the first page.
    void restartPaging() { m_currentPage = 1; }
    void applySearch(const QString &text);
    void setNoPasswordFilter(bool on);

    // Ids and counters may come as numbers or texts; a whole number becomes its decimal text.
    static QString idText(const QJsonValue &value);
    // A room's title or number holds the needle (already trimmed and lower case); an empty one takes all.
    static bool matchesSearch(const GameRoom &room, const QString &needle);
    // A full load's page replaces the list.
    void takeFirstPage(const QList<GameRoom> &rooms, bool hasMore, const QString &needle);
    // The next page: rooms already shown take their newer state in place, the others go last.
    void takeNextPage(int page, const QList<GameRoom> &rooms, bool hasMore, const QString &needle);
    void takeTotals(const QMap<QString, qint64> &totals);
    // A "game_hall_change" body; a created room must match the search typed now (`needle`) and the filter.
    HallChange applyHallChange(const QJsonObject &body, const QString &needle);

private:
    QString m_gameId;
    View m_view = View::loading;
    qint64 m_playerCount = 0;
    qint64 m_roomCount = 0;
    bool m_noPasswordFilter = false;
    QString m_appliedSearch;
    QList<GameRoom> m_rooms;
    bool m_loadingMore = false;
    std::optional<QString> m_joiningRoomId;
    int m_currentPage = 1;
    bool m_hasMore = false;
};

} // namespace kivo
