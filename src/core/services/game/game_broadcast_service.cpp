#include "services/game/game_broadcast_service.h"

#include "api/game/game_room_chat_api.h"
#include "platform/room_network.h"
#include "services/api_service.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <algorithm>

namespace kivo {

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// The addresses other machines could see this one send from (not loopback, not link-local).
QList<QHostAddress> machineAddresses() {
    QList<QHostAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (!ip.isLoopback() && !ip.isLinkLocal())
                addresses.append(ip);
        }
    }
    return addresses;
}

bool containsAddress(const QList<QHostAddress> &addresses, const QHostAddress &address) {
    return std::any_of(addresses.cbegin(), addresses.cend(),
                       [&address](const QHostAddress &ip) { return ip.isEqual(address); });
}

// An address that is not ours is read again at most this often, so a new address is seen soon.
constexpr qint64 kAddressesRereadMs = 5000;

} // namespace

GameBroadcastOptions GameBroadcastOptions::forRoomNetwork(const platform::RoomNetwork &network) {
    GameBroadcastOptions options;
    options.roomPrefix = network.prefix;
    options.forwardAddress = QHostAddress(network.broadcastAddress);
    options.multicastInterface = network.multicastInterface;
    if (!network.ownSender.isEmpty())
        options.ownSender = QHostAddress(network.ownSender);
    options.forwardFromVirtualIp = network.forwardFromVirtualIp;
    return options;
}

GameBroadcastService::GameBroadcastService(ApiService &api, GameBroadcastOptions options, QObject *parent)
    : QObject(parent), m_api(api), m_options(std::move(options)) {}

GameBroadcastService::~GameBroadcastService() = default;

quint16 GameBroadcastService::listeningPort() const { return m_receive ? m_receive->localPort() : 0; }

bool GameBroadcastService::isMachineAddress(const QHostAddress &address) {
    return containsAddress(machineAddresses(), address);
}

bool GameBroadcastService::isFromThisMachine(const QHostAddress &sender) {
    if (m_options.isLocalAddress)
        return m_options.isLocalAddress(sender);
    if (!m_options.ownSender.isNull() && m_options.ownSender.isEqual(sender))
        return true;
    if (!m_machineAddressesRead.isValid()) {
        m_machineAddresses = machineAddresses();
        m_machineAddressesRead.start();
    }
    if (containsAddress(m_machineAddresses, sender))
        return true;
    if (m_machineAddressesRead.elapsed() < kAddressesRereadMs)
        return false;
    m_machineAddresses = machineAddresses();
    m_machineAddressesRead.restart();
    return containsAddress(m_machineAddresses, sender);
}

QCoro::Task<void> GameBroadcastService::startBroadcastForwarding(QString virtualIp, QString gameId,
                                                                 QString gameRoomId) {
    const auto row = m_options.games.constFind(gameId.toLower());
    if (row == m_options.games.constEnd())
        co_return;
    // A second start (the owner changed) replaces the socket and keeps the worlds already posted.
    if (m_receive)
        delete m_receive.data();
    m_virtualIp = virtualIp;
    m_machineAddressesRead.invalidate(); // the room network's address is new to this run
    m_config = *row;
    m_gameId = gameId;
    m_roomId = gameRoomId;

    auto *socket = new QUdpSocket(this);
    m_receive = socket;
    QString problem;
    const QHostAddress group(row->multicastAddress);
    const QNetworkInterface via = QNetworkInterface::interfaceFromName(m_options.multicastInterface);
    if (!socket->bind(QHostAddress::AnyIPv4, row->port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        problem = socket->errorString();
    else if (!m_options.multicastInterface.isEmpty() && !via.isValid())
        problem = QStringLiteral("no interface ") + m_options.multicastInterface;
    else if (!(via.isValid() ? socket->joinMulticastGroup(group, via) : socket->joinMulticastGroup(group)))
        problem = socket->errorString();
    if (!problem.isEmpty()) {
        qDebug().noquote() << text("启动UDP广播转发失败: ") + problem;
        stop();
        co_return;
    }
    connect(socket, &QUdpSocket::readyRead, this, &GameBroadcastService::readPending);
    connect(socket, &QUdpSocket::errorOccurred, this,
            [socket] { qDebug().noquote() << text("UDP Socket错误: ") + socket->errorString(); });
    qDebug().noquote() << text("UDP广播转发已启动，游戏ID: ") + gameId;
}

QCoro::Task<void> GameBroadcastService::stopBroadcastForwarding() {
    stop();
    co_return;
}

void GameBroadcastService::stop() {
    ++m_run;
    m_virtualIp.reset();
    m_config.reset();
    m_gameId.reset();
    m_sent.clear();
    m_posting.clear();
    if (m_receive) {
        delete m_receive.data();
        qDebug().noquote() << text("UDP Socket已关闭");
    }
    if (m_send)
        delete m_send.data();
    qDebug().noquote() << text("UDP广播转发已停止");
}

void GameBroadcastService::readPending() {
    // Every waiting datagram is taken, so a burst never leaves one behind until the next arrives.
    while (m_receive && m_receive->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_receive->receiveDatagram();
        if (datagram.isValid())
            handle(datagram.data(), datagram.senderAddress());
    }
}

void GameBroadcastService::handle(const QByteArray &bytes, const QHostAddress &sender) {
    if (!m_virtualIp || !m_config || !m_gameId)
        return;
    const QString from = sender.toString();
    if (!m_options.roomPrefix.isEmpty() && from.startsWith(m_options.roomPrefix))
        return;
    if (!isFromThisMachine(sender)) {
        qDebug().noquote() << text("忽略非本机IP发出的数据包: ") + from;
        return;
    }
    if (const std::optional<GamePacketParseResult> world =
            parseGamePacket(*m_gameId, formatPacketData(bytes), *m_virtualIp)) {
        QString message = worldMessage(*world);
        if (!m_sent.contains(message) && !m_posting.contains(message)) {
            m_posting.insert(message);
            m_tasks.start(postThenForward(std::move(message), bytes));
            return;
        }
    }
    forward(bytes);
}

QCoro::Task<void> GameBroadcastService::postThenForward(QString message, QByteArray bytes) {
    const quint64 run = m_run;
    bool posted = false;
    try {
        // Posted for a world a game announced, not for the member: a failure is only logged.
        GameRoomChatApi chat(m_api.quiet());
        auto sending = chat.sendMessage(message, m_roomId, true);
        co_await m_tasks.guard(std::move(sending));
        posted = true;
    } catch (const std::exception &e) {
        qDebug().noquote() << text("发送游戏房间消息失败: ") + QString::fromUtf8(e.what());
    }
    // A stop since the post began forgot this run's worlds; the next run posts it anew.
    if (run == m_run) {
        m_posting.remove(message);
        if (posted) {
            m_sent.insert(message);
            qDebug().noquote() << text("发送游戏房间消息成功: ") + message;
        }
    }
    forward(bytes);
}

void GameBroadcastService::forward(const QByteArray &bytes) {
    if (!m_config)
        return;
    // One socket for the whole run: opening one per datagram costs several times the rest of the relay.
    if (!m_send) {
        m_send = new QUdpSocket(this);
        const QHostAddress from = m_options.forwardFromVirtualIp && m_virtualIp ? QHostAddress(*m_virtualIp)
                                                                                : QHostAddress(QHostAddress::AnyIPv4);
        if (!m_send->bind(from, 0)) {
            qDebug().noquote() << text("转发数据包时出错: ") + m_send->errorString();
            delete m_send.data();
            return;
        }
    }
    if (m_send->writeDatagram(bytes, m_options.forwardAddress, m_options.forwardPort.value_or(m_config->port)) !=
        bytes.size())
        qDebug().noquote() << text("转发数据包时出错: ") + m_send->errorString();
}

} // namespace kivo
