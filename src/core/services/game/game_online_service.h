#pragma once

#include "services/game/game_loading_state.h"
#include "services/game/game_node_driver.h"
#include "services/game/game_online_error.h"
#include "services/game/game_online_hooks.h"
#include "services/game/game_online_options.h"
#include "services/game/game_online_state.h"
#include "services/websocket_service.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class GameRoomProvider;
class UserService;

namespace platform {
class NodeProgram;
class RelayProgram;
} // namespace platform

// The play engine: puts this PC on a game room's virtual network through the node program, reports
// the latency to the room owner and takes the PC out of the room again. It announces what happened to
// the room; the app decides what the member sees of it.
class GameOnlineService : public QObject {
    Q_OBJECT
public:
    GameOnlineService(ApiService &api, WebSocketService &webSocket, GameRoomProvider &rooms, UserService &users,
                      platform::NodeProgram &node, platform::RelayProgram &relay, GameOnlineOptions options = {},
                      QObject *parent = nullptr);
    ~GameOnlineService() override;

    // Rejoins the room the signed-in member is still in; completes when that join has ended.
    QCoro::Task<void> init();
    // The whole join; true once the owner has answered and roomEntered has been announced.
    QCoro::Task<bool> initialize(QString gameRoomId, QJsonValue node, QString nwid, std::optional<QString> password,
                                 bool isInit = false);
    // Leaves everything; never raises.
    QCoro::Task<void> dispose();
    // The failure notice: closes the overlay and, shortly after, shows the message; closing it leaves.
    void showNotification(const QString &message);

    // The overlay's cancel: leaves without waiting, closes the overlay once.
    void cancelLoading();

    void setScreen(GameOnlineScreen *screen) { m_screen = screen; }
    GameOnlineScreen *screen() const { return m_screen; }
    GameLoadingState &loadingState() { return m_loading; }

    bool isLeaving() const { return m_leaving > 0; }
    const std::optional<QString> &gameRoomId() const { return m_state.gameRoomId(); }
    const std::optional<QString> &virtualIp() const { return m_state.virtualIp(); }
    std::optional<int> primaryPort() const { return m_state.primaryPort(); }
    std::optional<qint64> nodePid() const { return m_state.nodePid(); }
    bool isPinging() const { return m_loop != nullptr; }

    static QString joinFailedTitle() { return QStringLiteral("联机服务初始化失败"); }

signals:
    // The member is in the room and its owner answers: at the end of a join, and again once a new
    // owner answers after an owner change.
    void roomEntered(const QString &gameRoomId);
    // The owner took the member out of the room (of that game); the engine leaves it right after.
    void kickedOut(const QString &gameId, const QString &gameTitle);
    // The owner dissolved the room; the engine leaves it right after.
    void roomDissolved();
    // An owner change made this member the owner; announced once the new latency loop was answered.
    void becameOwner();
    // A latency loop was answered for the first time or stopped.
    void loopSettled();

private:
    struct PingLoop;

    bool isMounted() const;
    bool joinIsCurrent(quint64 ticket) const;
    GameNodeDriver::StillWanted joinWanted(quint64 ticket) const;
    void closeLoading();
    void registerHandlers();
    void removeHandlers();

    QCoro::Task<bool> runJoin(quint64 ticket);
    QCoro::Task<bool> waitForFirstAnswer(quint64 ticket);
    QCoro::Task<void> joinGameRoom(QString nodeAddress);
    QCoro::Task<QJsonObject> notifyReady();
    QCoro::Task<void> startRelay();
    std::shared_ptr<PingLoop> startPingLoop(QJsonObject owner);
    void stopPingLoop();
    QCoro::Task<void> tick(std::shared_ptr<PingLoop> loop);
    QCoro::Task<void> runSuccessPath(QString gameId);
    QCoro::Task<void> sleep(int ms);

    QCoro::Task<void> kickOut(QJsonObject body);
    QCoro::Task<void> kingTransfer(QJsonObject body);
    QCoro::Task<void> dissolution(QJsonObject body);
    bool isForThisRoom(const QJsonObject &body) const;

    ApiService &m_api;
    WebSocketService &m_webSocket;
    GameRoomProvider &m_rooms;
    UserService &m_users;
    platform::RelayProgram &m_relay;
    GameOnlineOptions m_options;
    GameBroadcastForwarding m_noBroadcast;
    GameJoinChecks m_noChecks;
    GameLoadingState m_loading;
    GameOnlineState m_state;
    GameNodeDriver m_nodeDriver;
    GameOnlineScreen *m_screen = nullptr;

    RequestGeneration m_joins;
    bool m_joining = false;
    quint64 m_overlayTicket = 0;
    int m_leaving = 0;
    std::shared_ptr<PingLoop> m_loop;
    bool m_answeredSinceJoin = false;
    std::optional<WebSocketService::ListenerHandle> m_dissolutionHandle;
    std::optional<WebSocketService::ListenerHandle> m_kingHandle;
    std::optional<WebSocketService::ListenerHandle> m_kickHandle;
    TaskScope m_tasks;
};

} // namespace kivo
