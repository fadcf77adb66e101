#pragma once

#include "api/game/game_nodes_api.h"
#include "api/game/game_rooms_api.h"
#include "models/game/game_room.h"
#include "pages/game/rooms/room_form.h"
#include "services/websocket_service.h"
#include "utils/keyed_rows.h"
#include "utils/request_generation.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QScrollArea;
class QStackedWidget;

namespace kivo {

class AppButton;
class AppTextField;
class ImageLoader;
class Navigator;
class RoomListCard;
class RoomListGrid;
class Toaster;
class UserService;

// The live room list of one game: counters, a grid of room cards loaded in pages of 20 and kept current
// by the "game_hall_change" push, search, the no-password filter and the join road into the play engine.
class GameRoomsPage : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, failed, empty, listing };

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
    static constexpr qreal kNominalCell = 320;
    static constexpr qreal kGap = 12;
    static constexpr int kMargin = 16;
    static inline const QString kPushType = QStringLiteral("game_hall_change");

    // `users` may be null: the create dialog then starts without a room name.
    GameRoomsPage(Route route, GameRoomsApi api, GameNodesApi nodes, UserService *users, WebSocketService &webSocket,
                  Navigator &navigator, Toaster &toasts, ImageLoader &images, EngineJoin join,
                  QWidget *parent = nullptr);
    ~GameRoomsPage() override;

    const Route &route() const { return m_route; }
    State state() const { return m_state; }
    const QList<GameRoom> &rooms() const { return m_rooms; }
    qint64 playerCount() const { return m_playerCount; }
    qint64 roomCount() const { return m_roomCount; }
    int currentPage() const { return m_currentPage; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingMore() const { return m_loadingMore; }
    const std::optional<QString> &joiningRoomId() const { return m_joiningRoomId; }
    QString playerCountText() const;
    QString roomCountText() const;
    bool countersShown() const;

    AppTextField *searchField() const { return m_search; }
    QCheckBox *noPasswordBox() const { return m_noPassword; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *grid() const;
    // The card of a listed room, or null.
    QWidget *cardFor(const QString &roomId) const;
    AppButton *joinButtonFor(const QString &roomId) const;

    // The grid's column rule for the width inside its margins.
    static int columnsFor(qreal width);
    static qreal cellWidthFor(qreal width);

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
    bool matchesSearch(const GameRoom &room, const QString &needle) const;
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

    State m_state = State::loading;
    qint64 m_playerCount = 0;
    qint64 m_roomCount = 0;
    bool m_noPasswordFilter = false;
    QString m_appliedSearch;
    QList<GameRoom> m_rooms;
    bool m_loadingMore = false;
    std::optional<QString> m_joiningRoomId;
    int m_currentPage = 1;
    bool m_hasMore = false;
    RequestGeneration m_fullLoads;
    RequestGeneration m_moreLoads;

    QLabel *m_players = nullptr;
    QLabel *m_roomsLabel = nullptr;
    QWidget *m_counters = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_error = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    RoomListGrid *m_grid = nullptr;
    QWidget *m_moreSpinner = nullptr;
    AppTextField *m_search = nullptr;
    QCheckBox *m_noPassword = nullptr;
    KeyedRows<RoomListCard *> m_cards;
};

} // namespace kivo
