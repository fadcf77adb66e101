#include "api/game/game_class_api.h"

#include "api/game/game_reply.h"
#include "services/api_service.h"

namespace kivo {

namespace {
const QString kCatalogue = QStringLiteral("游戏列表");
} // namespace

GameClassApi::GameClassApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<GameClass>> GameClassApi::getGameClasses() {
    auto request = m_api.get(QStringLiteral("/gameClass/getGameClass"));
    const QJsonValue body = co_await request;
    co_return game_reply::list<GameClass>(body, QStringLiteral("游戏分类"), &GameClass::fromJson);
}

QCoro::Task<QList<HotGame>> GameClassApi::getHotGames() {
    auto request = m_api.get(QStringLiteral("/game/getHotGames"));
    const QJsonValue body = co_await request;
    co_return game_reply::list<HotGame>(body, kCatalogue, &HotGame::fromJson);
}

QCoro::Task<QList<HotGame>> GameClassApi::searchGameList(QString classId, QString search) {
    std::optional<QueryParams> query;
    if (!search.isEmpty())
        query = QueryParams{{QStringLiteral("search"), search}};
    else if (!classId.isEmpty())
        query = QueryParams{{QStringLiteral("gameClassId"), classId}};
    auto request = m_api.get(QStringLiteral("/game/searchGameList"), query);
    const QJsonValue body = co_await request;
    co_return game_reply::list<HotGame>(body, kCatalogue, &HotGame::fromJson);
}

QCoro::Task<QList<GameNotice>> GameClassApi::getGameNotices() {
    auto request = m_api.get(QStringLiteral("/gameNotice/getNoticeList"));
    const QJsonValue body = co_await request;
    co_return game_reply::list<GameNotice>(body, QStringLiteral("公告"), &GameNotice::fromJson);
}

QCoro::Task<QList<RecentGame>> GameClassApi::getRecentlyPlayedGames() {
    auto request = m_api.get(QStringLiteral("/gameUserPlay/getGameUserPlayList"));
    const QJsonValue body = co_await request;
    co_return game_reply::list<RecentGame>(body, QStringLiteral("近期游玩"), &RecentGame::fromJson);
}

} // namespace kivo
