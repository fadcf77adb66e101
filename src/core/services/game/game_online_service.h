#pragma once

#include "api/game/node_local_api.h"
#include "services/game/game_loading_state.h"
#include "services/game/game_online_hooks.h"
#include "services/user/session_services.h"
#include "services/websocket_service.h"
#include "utils/request_generation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class GameRoomProvider;
class UserService;

namespace platform {
class NodeProgram;
class RelayProgram;
} // namespace platform

// A failure of a join step: what() is "Exception: " and the message, as the failure notice shows it.
class GameOnlineError : public std::runtime_error {
public:
    explicit GameOnlineError(const QString &message);
};

struct GameOnlineTimings {
    int latencyIntervalMs = 5000;
    int nodeStartWaitMs = 2000;
    int oldNodeStopWaitMs = 2000;
    int leaveWaitMs = 10000;
    int addressDeadlineMs = 30000;
    int addressPollMs = 1000;
    int relayStartWaitMs = 1000;
    int noticeDelayMs = 300;
};

struct GameOnlineOptions {
    GameOnlineTimings timings;
    // Milliseconds to the address, or -1; NetworkUtils::pingIp when empty.
    std::function<QCoro::Task<int>(QString)> ping;
    // The installation's folder that holds the adapter driver files to copy, and their names.
    QString assetFolder;
    QStringList driverFiles;
    GameBroadcastForwarding *broadcast = nullptr; // none: nothing to relay
    GameJoinChecks *checks = nullptr;             // none: elevated, firewall off
};

// The play engine: puts this PC on a game room's virtual network through the node program, reports
// the latency to the room owner and takes the PC out of the room again.
class GameOnlineService : public QObject {
    Q_OBJECT
public:
    GameOnlineService(ApiService &api, WebSocketService &webSocket, GameRoomProvider &rooms, UserService &users,
                      platform::NodeProgram &node, platform::RelayProgram &relay, GameOnlineOptions options = {},
                      QObject *parent = nullptr);
    ~GameOnlineService() override;

    // Rejoins the room the signed-in member is still in; completes when that join has ended.
    QCoro::Task<void> init();
    // The whole join; true once the owner has answered and the room page is shown.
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
    const std::optional<QString> &gameRoomId() const { return m_gameRoomId; }
    const std::optional<QString> &virtualIp() const { return m_virtualIp; }
    std::optional<int> primaryPort() const { return m_primaryPort; }
    std::optional<qint64> nodePid() const { return m_nodePid; }
    bool isPinging() const { return m_loop != nullptr; }

    static QString joinFailedTitle() { return QStringLiteral("联机服务初始化失败"); }

signals:
    // A latency loop was answered for the first time or stopped.
    void loopSettled();

private:
    struct PingLoop;

    bool isMounted() const;
    bool joinIsCurrent(quint64 ticket) const;
    void updateLoading(const QString &message, double progress);
    void closeLoading();
    void registerHandlers();
    void removeHandlers();
    QString nodeToken() const { return m_authToken.value_or(QString()); }

    QCoro::Task<bool> runJoin(quint64 ticket);
    void savePlanetData();
    QCoro::Task<void> startNode(quint64 ticket);
    QCoro::Task<void> stopOldNode(quint64 ticket);
    QCoro::Task<void> leaveAllNetworks(quint64 ticket);
    QCoro::Task<QJsonArray> getNetworks();
    QCoro::Task<void> joinNetwork();
    QCoro::Task<QString> getNodeAddress();
    QCoro::Task<void> leaveNetwork(QString nwid);
    QCoro::Task<QString> waitForVirtualIp(quint64 ticket);
    QCoro::Task<void> joinGameRoom(QString nodeAddress);
    QCoro::Task<QJsonObject> notifyReady();
    QCoro::Task<void> startRelay();
    std::shared_ptr<PingLoop> startPingLoop(QJsonObject owner);
    void stopPingLoop();
    QCoro::Task<void> tick(std::shared_ptr<PingLoop> loop);
    QCoro::Task<bool> checkDirectConnection(QString ownerNodeAddress);
    QCoro::Task<void> runSuccessPath(QString gameId);
    QCoro::Task<void> sleep(int ms);

    void handleKickOut(const QJsonObject &body);
    void handleKingTransfer(const QJsonObject &body);
    void handleDissolution(const QJsonObject &body);
    QCoro::Task<void> kickOut(QJsonObject body);
    QCoro::Task<void> kingTransfer(QJsonObject body);
    QCoro::Task<void> dissolution(QJsonObject body);
    bool isForThisRoom(const QJsonObject &body) const;

    ApiService &m_api;
    WebSocketService &m_webSocket;
    GameRoomProvider &m_rooms;
    UserService &m_users;
    platform::NodeProgram &m_node;
    platform::RelayProgram &m_relay;
    GameOnlineOptions m_options;
    GameBroadcastForwarding m_noBroadcast;
    GameJoinChecks m_noChecks;
    NodeLocalApi m_nodeApi;
    GameLoadingState m_loading;
    GameOnlineScreen *m_screen = nullptr;

    RequestGeneration m_joins;
    bool m_joining = false;
    quint64 m_overlayTicket = 0;
    int m_leaving = 0;
    bool m_isInit = false;
    std::optional<QString> m_gameRoomId;
    std::optional<QJsonValue> m_nodeConfig;
    std::optional<QString> m_nwid;
    std::optional<QString> m_password;
    std::optional<QString> m_virtualIp;
    std::optional<QString> m_authToken;
    std::optional<int> m_primaryPort;
    std::optional<qint64> m_nodePid;
    std::shared_ptr<PingLoop> m_loop;
    bool m_answeredSinceJoin = false;
    std::optional<WebSocketService::ListenerHandle> m_dissolutionHandle;
    std::optional<WebSocketService::ListenerHandle> m_kingHandle;
    std::optional<WebSocketService::ListenerHandle> m_kickHandle;
};

// The engine as sign-in and sign-out use it: sign-in waits for the rejoin at most a while, then goes
// on while the rejoin continues.
class GameOnlineSession final : public SessionPlayEngine {
public:
    explicit GameOnlineSession(GameOnlineService &engine, int rejoinWaitMs = 10000)
        : m_engine(engine), m_rejoinWaitMs(rejoinWaitMs) {}
    QCoro::Task<void> init() override;
    QCoro::Task<void> dispose() override;

private:
    GameOnlineService &m_engine;
    int m_rejoinWaitMs;
};

} // namespace kivo
