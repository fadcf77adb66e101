#pragma once

#include "models/game/game_class.h"
#include "models/game/game_notice.h"
#include "models/game/hot_game.h"
#include "models/game/recent_game.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of the game catalogue: classes, games, notices and recently played games. Every reply
// is a whole list (no paging); a reply that is not a list of valid records fails as a whole.
class GameClassApi {
public:
    explicit GameClassApi(ApiService &api);

    QCoro::Task<QList<GameClass>> getGameClasses();
    QCoro::Task<QList<HotGame>> getHotGames();
    // A non-empty search wins over the class; with neither, no query is sent.
    QCoro::Task<QList<HotGame>> searchGameList(QString classId = {}, QString search = {});
    QCoro::Task<QList<GameNotice>> getGameNotices();
    // Those of the member whose session goes with the request.
    QCoro::Task<QList<RecentGame>> getRecentlyPlayedGames();

private:
    ApiService &m_api;
};

} // namespace kivo
