#include "services/game_online_presenter.h"

#include "navigation/navigator.h"
#include "services/game/game_online_service.h"

#include <QVariantMap>

namespace kivo {

namespace {

const QString kHotGames = QStringLiteral("热门游戏");

void goTo(const QString &path, const QVariant &extra = {}) {
    if (Navigator *navigator = Navigator::current())
        navigator->go(path, extra);
}

} // namespace

GameOnlinePresenter::GameOnlinePresenter(GameOnlineService &engine, GameOnlineScreen &screen, QObject *parent)
    : QObject(parent), m_screen(screen) {
    connect(&engine, &GameOnlineService::roomEntered, this, &GameOnlinePresenter::showRoom);
    connect(&engine, &GameOnlineService::kickedOut, this, &GameOnlinePresenter::showKickedOut);
    connect(&engine, &GameOnlineService::roomDissolved, this, &GameOnlinePresenter::showDissolved);
    connect(&engine, &GameOnlineService::becameOwner, this, &GameOnlinePresenter::showNewOwner);
}

// Without the main window nothing is shown and the route stays.

void GameOnlinePresenter::showRoom(const QString &gameRoomId) {
    if (m_screen.isMounted())
        goTo(QStringLiteral("/games/room-detail/") + gameRoomId);
}

void GameOnlinePresenter::showKickedOut(const QString &gameId, const QString &gameTitle) {
    if (!m_screen.isMounted())
        return;
    m_screen.showNotice(QStringLiteral("已被踢出房间"), QStringLiteral("你已被房主踢出房间"),
                        GameOnlineScreen::NoticeIcon::warning, {});
    goTo(QStringLiteral("/games/rooms/") + gameId,
         QVariantMap{{QStringLiteral("gameTitle"), gameTitle},
                     {QStringLiteral("gameClassId"), QStringLiteral("hot-game")},
                     {QStringLiteral("gameClassName"), kHotGames}});
}

void GameOnlinePresenter::showDissolved() {
    if (!m_screen.isMounted())
        return;
    m_screen.showNotice(QStringLiteral("房间已解散"), QStringLiteral("房主已解散房间，您将自动退出房间"),
                        GameOnlineScreen::NoticeIcon::warning, {});
    goTo(QStringLiteral("/games/hot-game"), QVariantMap{{QStringLiteral("className"), kHotGames}});
}

void GameOnlinePresenter::showNewOwner() {
    if (m_screen.isMounted())
        m_screen.showNotice(QStringLiteral("房主变更"), QStringLiteral("你已成为新房主"),
                            GameOnlineScreen::NoticeIcon::star, {});
}

} // namespace kivo
