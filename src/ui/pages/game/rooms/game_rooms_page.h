#pragma once

#include "api/game/game_nodes_api.h"
#include "api/game/game_rooms_api.h"
#include "models/game/game_room.h"
#include "pages/game/rooms/game_rooms_state.h"
#include "pages/game/rooms/room_form.h"
#include "pages/game/rooms/room_list_grid.h"
#include "services/websocket_service.h"
#include "utils/keyed_rows.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QScrollArea;

namespace kivo {

class AppButton;
class AppTextField;
class GameRoomsBody;
class GameRoomsBottomBar;
class GameRoomsTitleBar;
class ImageLoader;
class Navigator;
class RoomListCard;
class Toaster;
class UserService;

// The live room list of one game: counters, a grid of room cards loaded in pages of 20 and kept current
// by the "game_hall_change" push, search, the no-password filter and the join road into the play engine.
class GameRoomsPage : public QWidget {
    Q_OBJECT
public:
    using State = GameRoomsState::View;

    struct Route {
        QString gameId;
        QString gameTitle;
        QString gameClassId;
        QString gameClassName;
    };
    using EngineJoin = RoomEngineJoin;
    // Opens a modal prompt whose submit action is given; completes when the prompt has closed.
    using PasswordPrompt = std::function<QCoro::Task<void>(QWidget *, std::function<QCoro::Task<void>(QString)>)>;

    static constexpr int kPageSize = 20;
    static constexpr qreal kNominalCell = RoomListGrid::kNominalCell;
    static constexpr qreal kGap = RoomListGrid::kGap;
    static constexpr int kMargin = RoomListGrid::kMargin;
    static inline const QString kPushType = QStringLiteral("game_hall_change");

    // `users` may be null: the create dialog then starts without a room name.
    GameRoomsPage(Route route, GameRoomsApi api, GameNodesApi nodes, UserService *users, WebSocketService &webSocket,
                  Navigator &navigator, Toaster &toasts, ImageLoader &images, EngineJoin join,
                  QWidget *parent = nullptr);
    ~GameRoomsPage() override;

    const Route &route() const { return m_route; }
    State state() const { return m_rooms.view(); }
    const QList<GameRoom> &rooms() const { return m_rooms.rooms(); }
    qint64 playerCount() const { return m_rooms.playerCount(); }
    qint64 roomCount() const { return m_rooms.roomCount(); }
    int currentPage() const { return m_rooms.currentPage(); }
    bool hasMore() const { return m_rooms.hasMore(); }
    bool isLoadingMore() const { return m_rooms.isLoadingMore(); }
    const std::optional<QString> &joiningRoomId() const { return m_rooms.joiningRoomId(); }
    QString playerCountText() const;
    QString roomCountText() const;
    bool countersShown() const;

    AppTextField *searchField() const;
    QCheckBox *noPasswordBox() const;
    QScrollArea *scrollArea() const;
    QWidget *grid() const;
    // The card of a listed room, or null.
    QWidget *cardFor(const QString &roomId) const;
    AppButton *joinButtonFor(const QString &roomId) const;

    // The grid's column rule for the width inside its margins.
    static int columnsFor(qreal width) { return RoomListGrid::columnsFor(width); }
    static qreal cellWidthFor(qreal width) { return RoomListGrid::cellWidthFor(width); }

    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }
    void openJoinByNumber();
    void openCreateRoom();

    // Full load of the current page; with `refresh` from the first page.
    void reload(bool refresh = false);
    void loadMore();
    void refresh();
    void search();
    void setNoPasswordFilter(bool on);
    void toggleNoPasswordFilter();
    void handleGameHallChange(const QJsonObject &body);
    // The card's join, with its room.
    QCoro::Task<void> joinRoom(GameRoom room);
    // The one join road of the page; fails when no join happened.
    QCoro::Task<void> doJoinRoom(QString roomNo, std::optional<QString> password);

signals:
    void roomsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> loadRooms();
    QCoro::Task<void> loadMoreRooms();
    QCoro::Task<void> loadRoomTotal();
    void setState(State state);
    void syncCards();
    void updateCounters();
    void setJoining(std::optional<QString> roomId);
    void goBack();

    Route m_route;
    GameRoomsApi m_api;
    GameNodesApi m_nodes;
    UserService *m_users;
    WebSocketService &m_webSocket;
    Navigator &m_navigator;
    Toaster &m_toasts;
    ImageLoader &m_images;
    EngineJoin m_join;
    PasswordPrompt m_prompt;
    WebSocketService::ListenerHandle m_listener = 0;

    GameRoomsState m_rooms;
    RequestGeneration m_fullLoads;
    RequestGeneration m_moreLoads;

    GameRoomsTitleBar *m_title = nullptr;
    GameRoomsBody *m_body = nullptr;
    GameRoomsBottomBar *m_bottomBar = nullptr;
    KeyedRows<RoomListCard *> m_cards;
    TaskScope m_tasks;
};

} // namespace kivo
