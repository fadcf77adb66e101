#pragma once

#include "services/game/game_broadcast_packet.h"
#include "services/game/game_online_hooks.h"
#include "utils/task_scope.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QUdpSocket;

namespace kivo {

class ApiService;

namespace platform {
struct RoomNetwork;
} // namespace platform

// Where the relay listens and where it forwards to.
struct GameBroadcastOptions {
    QHash<QString, GameBroadcastConfig> games = gameBroadcastTable();
    QString roomPrefix;                 // senders in the room network (other members, own forwards) are dropped
    QHostAddress forwardAddress;        // the room network's broadcast address
    std::optional<quint16> forwardPort; // none: the game's own port
    QString multicastInterface;         // the interface the group is joined on; empty: the system's choice
    std::function<bool(const QHostAddress &)> isLocalAddress; // none: GameBroadcastService::isMachineAddress
    QHostAddress ownSender;            // counted as this machine besides its interfaces' addresses; null: none
    bool forwardFromVirtualIp = false; // forwards leave from the member's virtual address

    static GameBroadcastOptions forRoomNetwork(const platform::RoomNetwork &network);
};

// Relays the LAN-world announcements this machine's games multicast to the room's virtual network, which
// multicast does not cross, and posts each distinct world once per run to the room chat.
class GameBroadcastService final : public QObject, public GameBroadcastForwarding {
    Q_OBJECT
public:
    GameBroadcastService(ApiService &api, GameBroadcastOptions options, QObject *parent = nullptr);
    ~GameBroadcastService() override;

    // Starts listening for the game's announcements; a game without announcements changes nothing.
    QCoro::Task<void> startBroadcastForwarding(QString virtualIp, QString gameId, QString gameRoomId) override;
    QCoro::Task<void> stopBroadcastForwarding() override;

    bool isRunning() const { return m_config.has_value(); }
    // The port the announcements are received on, while running.
    quint16 listeningPort() const;

    // One of this machine's own addresses (loopback and link-local ones left out).
    static bool isMachineAddress(const QHostAddress &address);

private:
    void stop();
    void readPending();
    void handle(const QByteArray &bytes, const QHostAddress &sender);
    bool isFromThisMachine(const QHostAddress &sender);
    QCoro::Task<void> postThenForward(QString message, QByteArray bytes);
    void forward(const QByteArray &bytes);

    ApiService &m_api;
    GameBroadcastOptions m_options;
    QPointer<QUdpSocket> m_receive;
    QPointer<QUdpSocket> m_send; // the forwards' socket, opened by the first forward of a run
    std::optional<QString> m_virtualIp;
    std::optional<GameBroadcastConfig> m_config;
    std::optional<QString> m_gameId;
    QString m_roomId;
    QSet<QString> m_sent;
    // Posts under way: copies of the announcement that arrive meanwhile are forwarded, not posted again.
    QSet<QString> m_posting;
    quint64 m_run = 0;
    // This machine's addresses, read once and again only when a sender is not among them: reading the
    // interfaces for every datagram would cost more than the whole relay.
    QList<QHostAddress> m_machineAddresses;
    QElapsedTimer m_machineAddressesRead;
    TaskScope m_tasks;
};

} // namespace kivo
