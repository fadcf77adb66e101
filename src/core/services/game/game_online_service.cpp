#include "services/game/game_online_service.h"

#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "platform/engine_programs.h"
#include "services/api_exception.h"
#include "services/game/game_room_provider.h"
#include "services/navigator.h"
#include "services/user/user_service.h"
#include "utils/bounded_wait.h"
#include "utils/checked_number.h"
#include "utils/network_utils.h"
#include "utils/start_detached.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <cmath>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace kivo {

namespace {

// "loopSettled" may come twice in one pass of the event loop; QCoro's own signal awaiter would then be resumed
// again after its frame is gone, so the waits below go through a gate that settles once. Its limit only makes the
// loop look at its conditions again.
constexpr std::chrono::minutes kSettleRecheck{1};

QString utf8(const char *text) { return QString::fromUtf8(text); }

QString jsonText(const QJsonValue &value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

// An id as text: a string as it is, a whole number without a fraction, anything else (a number past
// qint64 too) empty.
QString idText(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble() && std::floor(value.toDouble()) == value.toDouble()) {
        if (const auto whole = truncatedInt64(value.toDouble()))
            return QString::number(*whole);
    }
    return {};
}

std::optional<int> wholeNumber(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < INT_MIN || number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

[[noreturn]] void fail(const QString &message) { throw GameOnlineError(message); }

bool removeIfPresent(const QString &path) { return !QFileInfo::exists(path) || QFile::remove(path); }

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace

GameOnlineError::GameOnlineError(const QString &message)
    : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()) {}

struct GameOnlineService::PingLoop {
    QJsonObject owner;
    QTimer *timer = nullptr;
    bool answered = false;
    bool stopped = false;
    ~PingLoop() {
        if (timer)
            timer->deleteLater();
    }
};

GameOnlineService::GameOnlineService(ApiService &api, WebSocketService &webSocket, GameRoomProvider &rooms,
                                     UserService &users, platform::NodeProgram &node, platform::RelayProgram &relay,
                                     GameOnlineOptions options, QObject *parent)
    : QObject(parent), m_api(api), m_webSocket(webSocket), m_rooms(rooms), m_users(users), m_node(node), m_relay(relay),
      m_options(std::move(options)) {}

GameOnlineService::~GameOnlineService() {
    if (m_loop) {
        m_loop->stopped = true;
        m_loop->timer->stop();
    }
    removeHandlers();
}

bool GameOnlineService::isMounted() const { return m_screen && m_screen->isMounted(); }

bool GameOnlineService::joinIsCurrent(quint64 ticket) const { return m_joins.isCurrent(ticket) && !isLeaving(); }

void GameOnlineService::updateLoading(const QString &message, double progress) { m_loading.update(message, progress); }

void GameOnlineService::closeLoading() {
    if (m_loading.markClosed() && m_screen)
        m_screen->closeLoading();
}

void GameOnlineService::cancelLoading() {
    if (!m_loading.markClosed())
        return;
    startDetached(dispose());
    if (m_screen)
        m_screen->closeLoading();
}

QCoro::Task<void> GameOnlineService::sleep(int ms) {
    auto waiting = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await waiting;
}

// ---- Entry points ----------------------------------------------------------------------------------

QCoro::Task<void> GameOnlineService::init() {
    // Asking while signed out would meet a 401, which toasts and signs out again.
    if (!m_users.isLoggedIn())
        co_return;
    std::optional<QJsonObject> room;
    try {
        GameRoomsApi rooms(m_api);
        auto asking = rooms.initGameRooms();
        room = co_await asking;
    } catch (const std::exception &e) {
        qDebug().noquote() << "initGameRooms failed:" << e.what();
        co_return;
    }
    if (!room || !room->contains(QStringLiteral("node")))
        co_return;
    const QJsonValue password = room->value(QStringLiteral("password"));
    const std::optional<QString> passwordText =
        password.isUndefined() || password.isNull() ? std::nullopt : std::optional<QString>(idText(password));
    auto joining = initialize(idText(room->value(QStringLiteral("gameRoomId"))), room->value(QStringLiteral("node")),
                              idText(room->value(QStringLiteral("nwid"))), passwordText, true);
    co_await joining;
}

QCoro::Task<bool> GameOnlineService::initialize(QString gameRoomId, QJsonValue node, QString nwid,
                                                std::optional<QString> password, bool isInit) {
    GameJoinChecks &checks = m_options.checks ? *m_options.checks : m_noChecks;
    if (!checks.isRunAsAdmin()) {
        if (isMounted())
            checks.showAdminPrompt();
        co_return false;
    }
    if (isLeaving())
        co_return false;
    // The earlier room (or join) is left first, so the server hears of it and its steps stop.
    if (m_joining || m_gameRoomId || m_rooms.inRoom()) {
        auto leaving = dispose();
        co_await leaving;
        if (isLeaving())
            co_return false;
    }
    const quint64 ticket = m_joins.next();
    registerHandlers();
    m_isInit = isInit;
    m_gameRoomId = gameRoomId;
    m_nodeConfig = node;
    m_nwid = nwid;
    m_password = password;
    if (!isMounted())
        co_return false;
    m_loading.reset();
    m_overlayTicket = ticket;
    m_screen->openLoading();
    m_joining = true;
    bool joined = false;
    try {
        auto running = runJoin(ticket);
        joined = co_await running;
    } catch (const std::exception &e) {
        if (joinIsCurrent(ticket))
            showNotification(errorText(e));
    }
    if (m_joins.isCurrent(ticket))
        m_joining = false;
    // A join ended by a teardown (a kick, the exit) leaves no overlay behind; a newer join's is its own.
    if (!joined && m_overlayTicket == ticket)
        closeLoading();
    co_return joined;
}

QCoro::Task<bool> GameOnlineService::runJoin(quint64 ticket) {
    GameJoinChecks &checks = m_options.checks ? *m_options.checks : m_noChecks;
    updateLoading(utf8("正在检查系统设置..."), 0.05);
    {
        auto checking = checks.checkAndHandleFirewall();
        const bool goOn = co_await checking;
        if (!goOn || !joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("正在初始化..."), 0.1);
    savePlanetData();
    if (!joinIsCurrent(ticket))
        co_return false;

    updateLoading(utf8("正在启动节点..."), 0.2);
    {
        auto starting = startNode(ticket);
        co_await starting;
        if (!joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("正在离开所有现有网络..."), 0.25);
    {
        auto leaving = leaveAllNetworks(ticket);
        co_await leaving;
        if (!joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("正在加入网络..."), 0.3);
    {
        auto joining = joinNetwork();
        co_await joining;
        if (!joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("获取ZeroTier ID..."), 0.4);
    QString nodeAddress;
    {
        auto reading = getNodeAddress();
        nodeAddress = co_await reading;
        if (!joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("正在加入房间..."), 0.5);
    {
        auto joining = joinGameRoom(nodeAddress);
        co_await joining;
        if (!joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("正在获取IP地址..."), 0.6);
    {
        auto waiting = waitForVirtualIp(ticket);
        const QString address = co_await waiting;
        if (!joinIsCurrent(ticket))
            co_return false;
        m_virtualIp = address;
    }
    updateLoading(utf8("正在通知服务器准备就绪..."), 0.7);
    QJsonObject owner;
    {
        auto notifying = notifyReady();
        owner = co_await notifying;
        if (!joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("正在启动多播转发服务..."), 0.8);
    {
        auto starting = startRelay();
        co_await starting;
        if (!joinIsCurrent(ticket))
            co_return false;
    }
    updateLoading(utf8("正在检查网络是否畅通..."), 0.9);
    if (!joinIsCurrent(ticket))
        co_return false;
    m_answeredSinceJoin = false;
    startPingLoop(owner);
    // Ends with the first answer of this loop or of one an owner change put in its place.
    const QPointer<GameOnlineService> self(this);
    for (;;) {
        co_await waitForSignal(this, &GameOnlineService::loopSettled, kSettleRecheck);
        if (!self || !joinIsCurrent(ticket))
            co_return false;
        if (m_answeredSinceJoin)
            co_return true;
    }
}

void GameOnlineService::showNotification(const QString &message) {
    if (!isMounted())
        return;
    closeLoading();
    QTimer::singleShot(m_options.timings.noticeDelayMs, this, [this, message] {
        if (!m_screen)
            return;
        m_screen->showNotice(joinFailedTitle(), message, GameOnlineScreen::NoticeIcon::warning,
                             [this] { return dispose(); });
    });
}

// ---- Node configuration and node program -----------------------------------------------------------

void GameOnlineService::savePlanetData() {
    if (!m_nodeConfig)
        fail(utf8("节点数据为空"));
    const QJsonValue node = *m_nodeConfig;
    const QString badNode = utf8("节点数据格式不正确: ") + jsonText(node);
    if (!node.isObject() || !node.toObject().contains(QStringLiteral("planet")))
        fail(badNode);
    const QJsonValue planet = node.toObject().value(QStringLiteral("planet"));
    if (!planet.isObject())
        fail(utf8("planet数据格式不正确: ") + jsonText(planet));
    const QJsonValue data = planet.toObject().value(QStringLiteral("data"));
    if (!data.isArray())
        fail(utf8("planet数据为空或格式不正确"));

    // Everything is checked before the first file changes.
    const QJsonValue localConf = node.toObject().value(QStringLiteral("localConf"));
    const bool hasLocalConf = !localConf.isUndefined() && !localConf.isNull();
    std::optional<int> port;
    if (hasLocalConf) {
        if (!localConf.isObject())
            fail(badNode);
        const QJsonValue settings = localConf.toObject().value(QStringLiteral("settings"));
        if (settings.isObject() && settings.toObject().contains(QStringLiteral("primaryPort"))) {
            port = wholeNumber(settings.toObject().value(QStringLiteral("primaryPort")));
            if (!port || *port < 1 || *port > 65535)
                fail(badNode);
        }
    }
    QByteArray planetBytes;
    for (const QJsonValue &element : data.toArray()) {
        const auto byte = wholeNumber(element);
        if (!byte || *byte < 0 || *byte > 255)
            fail(utf8("planet数据为空或格式不正确"));
        planetBytes.append(static_cast<char>(*byte));
    }

    const QDir folder(m_node.dataFolder());
    if (!QDir().mkpath(folder.absolutePath()))
        fail(utf8("创建目录失败: ") + QDir::toNativeSeparators(folder.absolutePath()));
    for (const char *name : {"controller.d", "networks.d", "peers.d"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (QFileInfo::exists(path) && !QDir(path).removeRecursively())
            qDebug().noquote() << utf8("删除 ") + path + utf8(" 失败: ") + utf8("无法删除");
    }
    try {
        if (hasLocalConf) {
            const QString path = folder.filePath(QStringLiteral("local.conf"));
            if (!removeIfPresent(path))
                throw std::runtime_error("local.conf");
            writeFile(path, QJsonDocument(localConf.toObject()).toJson(QJsonDocument::Compact));
            if (port)
                m_primaryPort = port;
        }
        const QString planetPath = folder.filePath(QStringLiteral("planet"));
        if (!removeIfPresent(planetPath))
            throw std::runtime_error("planet");
        writeFile(planetPath, planetBytes);
    } catch (const std::exception &e) {
        fail(utf8("写入节点配置失败: ") + errorText(e));
    }
    for (const QString &name : m_options.driverFiles) {
        try {
            const QString target = folder.filePath(name);
            removeIfPresent(target);
            QFile source(QDir(m_options.assetFolder).filePath(name));
            if (!source.open(QIODevice::ReadOnly))
                throw std::runtime_error(source.errorString().toStdString());
            writeFile(target, source.readAll());
        } catch (const std::exception &e) {
            fail(utf8("复制文件 ") + name + utf8(" 失败: ") + errorText(e));
        }
    }
}

QCoro::Task<void> GameOnlineService::startNode(quint64 ticket) {
    try {
        const QString program = m_node.programPath();
        if (!QFileInfo(program).isFile())
            fail(utf8("找不到ZeroTier节点程序: ") + QDir::toNativeSeparators(program));
        {
            auto stopping = stopOldNode(ticket);
            co_await stopping;
        }
        if (!joinIsCurrent(ticket))
            co_return;
        m_nodePid = m_node.start();
        co_await sleep(m_options.timings.nodeStartWaitMs);
        if (!joinIsCurrent(ticket))
            co_return;
        auto reading = m_node.readToken();
        const platform::ProgramOutcome outcome = co_await reading;
        if (!outcome.started || outcome.exitCode != 0)
            fail(utf8("获取token失败: ") + outcome.error);
        if (!joinIsCurrent(ticket))
            co_return;
        m_authToken = outcome.output.trimmed();
    } catch (const std::exception &e) {
        fail(utf8("启动节点时发生错误: ") + errorText(e));
    }
}

QCoro::Task<void> GameOnlineService::stopOldNode(quint64 ticket) {
    try {
        // Only the client's own copies: a separately installed node program is none of its business.
        const QList<qint64> copies = m_node.runningCopies();
        if (copies.isEmpty())
            co_return;
        try {
            auto reading = m_node.readToken();
            const platform::ProgramOutcome outcome = co_await reading;
            if (outcome.started && outcome.exitCode == 0 && joinIsCurrent(ticket)) {
                m_authToken = outcome.output.trimmed();
                auto leaving = leaveAllNetworks(ticket);
                co_await leaving;
            }
        } catch (const std::exception &e) {
            qDebug().noquote() << "old node:" << e.what();
        }
        for (const qint64 pid : m_node.runningCopies())
            m_node.stop(pid);
        co_await sleep(m_options.timings.oldNodeStopWaitMs);
    } catch (const std::exception &e) {
        qDebug().noquote() << "old node:" << e.what();
    }
}

QCoro::Task<void> GameOnlineService::leaveAllNetworks(quint64 ticket) {
    auto reading = getNetworks();
    QJsonArray networks = co_await reading;
    if (!networks.isEmpty()) {
        co_await sleep(m_options.timings.leaveWaitMs);
        if (!joinIsCurrent(ticket))
            co_return;
        auto again = getNetworks();
        networks = co_await again;
    }
    for (const QJsonValue &entry : std::as_const(networks)) {
        const QJsonObject network = entry.toObject();
        if (!network.contains(QStringLiteral("nwid")))
            continue;
        if (!joinIsCurrent(ticket))
            co_return;
        const QString id = idText(network.value(QStringLiteral("nwid")));
        updateLoading(utf8("正在离开网络: ") + id + QStringLiteral("..."), 0.28);
        auto leaving = leaveNetwork(id);
        co_await leaving;
    }
}

QCoro::Task<QJsonArray> GameOnlineService::getNetworks() {
    try {
        if (!m_primaryPort)
            fail(utf8("通讯端口号为空"));
        auto asking = m_nodeApi.getNetworks(*m_primaryPort, nodeToken());
        const NodeReply reply = co_await asking;
        if (reply.status != 200)
            fail(utf8("获取网络状态失败: ") + QString::fromUtf8(reply.body));
        const QJsonDocument document = QJsonDocument::fromJson(reply.body);
        if (!document.isArray())
            fail(utf8("网络状态数据格式不正确"));
        co_return document.array();
    } catch (const std::exception &e) {
        fail(utf8("获取网络状态时发生错误: ") + errorText(e));
    }
}

QCoro::Task<void> GameOnlineService::joinNetwork() {
    try {
        if (!m_nwid)
            fail(utf8("网络ID为空"));
        if (!m_primaryPort)
            fail(utf8("通讯端口号为空"));
        auto asking = m_nodeApi.joinNetwork(*m_primaryPort, nodeToken(), *m_nwid);
        const NodeReply reply = co_await asking;
        if (reply.status != 200)
            fail(utf8("加入网络失败: ") + QString::fromUtf8(reply.body));
    } catch (const std::exception &e) {
        fail(utf8("加入ZeroTier网络时发生错误: ") + errorText(e));
    }
}

QCoro::Task<QString> GameOnlineService::getNodeAddress() {
    try {
        if (!m_primaryPort)
            fail(utf8("通讯端口号为空"));
        auto asking = m_nodeApi.getStatus(*m_primaryPort, nodeToken());
        const NodeReply reply = co_await asking;
        if (reply.status != 200)
            fail(utf8("获取ZeroTier ID失败: ") + QString::fromUtf8(reply.body));
        const QJsonDocument document = QJsonDocument::fromJson(reply.body);
        const QJsonValue address = document.object().value(QStringLiteral("address"));
        if (!document.isObject() || !address.isString())
            fail(utf8("ZeroTier ID数据格式不正确"));
        co_return address.toString();
    } catch (const std::exception &e) {
        fail(utf8("获取ZeroTier ID时发生错误: ") + errorText(e));
    }
}

QCoro::Task<void> GameOnlineService::leaveNetwork(QString nwid) {
    try {
        if (!m_primaryPort)
            fail(utf8("通讯端口号为空"));
        auto asking = m_nodeApi.leaveNetwork(*m_primaryPort, nodeToken(), nwid);
        const NodeReply reply = co_await asking;
        if (reply.status != 200)
            fail(utf8("离开网络失败: ") + QString::fromUtf8(reply.body));
    } catch (const std::exception &e) {
        fail(utf8("离开ZeroTier网络时发生错误: ") + errorText(e));
    }
}

QCoro::Task<QString> GameOnlineService::waitForVirtualIp(quint64 ticket) {
    try {
        if (!m_primaryPort)
            fail(utf8("通讯端口号为空"));
        const QDeadlineTimer deadline(m_options.timings.addressDeadlineMs);
        while (!deadline.hasExpired()) {
            auto reading = getNetworks();
            const QJsonArray networks = co_await reading;
            if (!joinIsCurrent(ticket))
                co_return QString();
            if (networks.isEmpty())
                fail(utf8("网络状态数据为空"));
            const QJsonObject first = networks.first().toObject();
            if (first.value(QStringLiteral("status")).toString() == QLatin1String("OK")) {
                const QJsonArray addresses = first.value(QStringLiteral("assignedAddresses")).toArray();
                if (addresses.isEmpty())
                    fail(utf8("未获取到IP地址"));
                co_return addresses.first().toString().section(QLatin1Char('/'), 0, 0);
            }
            co_await sleep(m_options.timings.addressPollMs);
            if (!joinIsCurrent(ticket))
                co_return QString();
        }
        fail(utf8("获取网络状态超时"));
    } catch (const std::exception &e) {
        fail(utf8("获取网络状态时发生错误: ") + errorText(e));
    }
}

// ---- Room join, readiness, relay program ------------------------------------------------------------

QCoro::Task<void> GameOnlineService::joinGameRoom(QString nodeAddress) {
    if (!m_gameRoomId)
        fail(utf8("游戏房间ID为空"));
    try {
        GameRoomsApi rooms(m_api);
        auto posting = m_isInit ? rooms.initJoinRoom(*m_gameRoomId, nodeAddress, m_password)
                                : rooms.joinRoom(*m_gameRoomId, nodeAddress, m_password);
        co_await posting;
    } catch (const std::exception &e) {
        fail(utf8("加入游戏房间失败: ") + errorText(e));
    }
}

QCoro::Task<QJsonObject> GameOnlineService::notifyReady() {
    if (!m_gameRoomId)
        fail(utf8("游戏房间ID为空"));
    try {
        GameRoomsApi rooms(m_api);
        auto posting = rooms.onReady(*m_gameRoomId, m_virtualIp.value_or(QString()));
        co_return co_await posting;
    } catch (const std::exception &e) {
        fail(utf8("通知服务器准备就绪失败: ") + errorText(e));
    }
}

QCoro::Task<void> GameOnlineService::startRelay() {
    try {
        if (!m_relay.isInstalled())
            fail(utf8("找不到WinIPBroadcast程序: ") + QDir::toNativeSeparators(m_relay.programPath()));
        m_relay.stop();
        co_await sleep(m_options.timings.relayStartWaitMs);
        m_relay.start();
    } catch (const std::exception &e) {
        fail(utf8("启动多播转发服务遇到异常: ") + errorText(e));
    }
}

// ---- Latency loop -----------------------------------------------------------------------------------

std::shared_ptr<GameOnlineService::PingLoop> GameOnlineService::startPingLoop(QJsonObject owner) {
    stopPingLoop();
    auto loop = std::make_shared<PingLoop>();
    loop->owner = owner;
    loop->timer = new QTimer;
    loop->timer->setInterval(m_options.timings.latencyIntervalMs);
    std::weak_ptr<PingLoop> weak = loop;
    connect(loop->timer, &QTimer::timeout, this, [this, weak] {
        if (auto running = weak.lock())
            startDetached(tick(running));
    });
    loop->timer->start();
    m_loop = loop;
    return loop;
}

void GameOnlineService::stopPingLoop() {
    if (!m_loop)
        return;
    m_loop->stopped = true;
    m_loop->timer->stop();
    m_loop.reset();
    emit loopSettled();
}

QCoro::Task<void> GameOnlineService::tick(std::shared_ptr<PingLoop> loop) {
    const QJsonValue ownerIp = loop->owner.value(QStringLiteral("roomKingIp"));
    const QJsonValue ownerNode = loop->owner.value(QStringLiteral("zeroUid"));
    if (!ownerIp.isString() || !ownerNode.isString()) {
        qDebug().noquote() << "latency loop: the owner information lacks roomKingIp or zeroUid";
        co_return;
    }
    auto pinging = m_options.ping ? m_options.ping(ownerIp.toString()) : NetworkUtils::pingIp(ownerIp.toString());
    const int latency = co_await pinging;
    auto testing = checkDirectConnection(ownerNode.toString());
    const bool direct = co_await testing;
    // A loop stopped meanwhile reports nothing for a room that was left.
    if (loop->stopped)
        co_return;
    const QJsonObject report{{QStringLiteral("latency"), latency},
                             {QStringLiteral("gameRoomId"), m_gameRoomId.value_or(QString())},
                             {QStringLiteral("isDirectMode"), direct}};
    m_webSocket.sendMessage(report);
    if (latency == -1 || loop->answered)
        co_return;
    loop->answered = true;
    auto succeeding = runSuccessPath(idText(loop->owner.value(QStringLiteral("gameId"))));
    co_await succeeding;
    if (loop == m_loop)
        m_answeredSinceJoin = true;
    emit loopSettled();
}

QCoro::Task<bool> GameOnlineService::checkDirectConnection(QString ownerNodeAddress) {
    if (!m_primaryPort)
        co_return false;
    try {
        auto asking = m_nodeApi.getPeers(*m_primaryPort, nodeToken());
        const NodeReply reply = co_await asking;
        if (reply.status != 200)
            co_return false;
        const QJsonDocument document = QJsonDocument::fromJson(reply.body);
        if (!document.isArray())
            throw std::runtime_error("peer list is not a list");
        for (const QJsonValue &entry : document.array()) {
            const QJsonObject peer = entry.toObject();
            if (peer.value(QStringLiteral("address")).toString() != ownerNodeAddress)
                continue;
            const QJsonValue tunneled = peer.value(QStringLiteral("tunneled"));
            if (!tunneled.isBool())
                throw std::runtime_error("tunneled is not a bool");
            if (tunneled.toBool())
                co_return false;
            for (const QJsonValue &path : peer.value(QStringLiteral("paths")).toArray())
                if (path.toObject().value(QStringLiteral("preferred")).toBool())
                    co_return true;
            co_return false;
        }
        co_return false;
    } catch (const std::exception &e) {
        qDebug().noquote() << utf8("检查直连模式时发生错误: ") + errorText(e);
    }
    co_return false;
}

QCoro::Task<void> GameOnlineService::runSuccessPath(QString gameId) {
    const QString roomId = m_gameRoomId.value_or(QString());
    updateLoading(utf8("网络连接成功"), 1.0);
    m_rooms.setRoomState(roomId);
    GameBroadcastForwarding &broadcast = m_options.broadcast ? *m_options.broadcast : m_noBroadcast;
    auto forwarding = broadcast.startBroadcastForwarding(m_virtualIp.value_or(QString()), gameId, roomId);
    co_await forwarding;
    if (isMounted()) {
        closeLoading();
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/games/room-detail/") + roomId);
    }
}

// ---- Teardown ---------------------------------------------------------------------------------------

QCoro::Task<void> GameOnlineService::dispose() {
    ++m_leaving;
    m_joins.invalidate();
    // Sent now, while a sign-out under way still has the token; awaited at its place below. Nothing is
    // sent while signed out: a 401 would toast and sign out again.
    std::optional<GameRoomUsersApi> users;
    std::optional<QCoro::Task<QJsonValue>> exiting;
    if (m_users.isLoggedIn()) {
        users.emplace(m_api);
        exiting.emplace(users->exitRoom());
    }
    stopPingLoop();
    try {
        GameBroadcastForwarding &broadcast = m_options.broadcast ? *m_options.broadcast : m_noBroadcast;
        auto stopping = broadcast.stopBroadcastForwarding();
        co_await stopping;
    } catch (const std::exception &e) {
        qDebug().noquote() << "stopBroadcastForwarding:" << e.what();
    }
    m_relay.stop();
    qDebug().noquote() << utf8("WinIPBroadcast服务已停止");
    removeHandlers();

    if (m_primaryPort && m_nwid) {
        const int port = *m_primaryPort;
        const QString nwid = *m_nwid;
        const QString token = nodeToken();
        const std::optional<qint64> pid = m_nodePid;
        try {
            auto asking = m_nodeApi.getStatus(port, token);
            const NodeReply status = co_await asking;
            if (status.status == 200) {
                try {
                    auto leaving = m_nodeApi.leaveNetwork(port, token, nwid);
                    co_await leaving;
                } catch (const std::exception &e) {
                    qDebug().noquote() << "leave network:" << e.what();
                }
                if (pid)
                    m_node.stop(*pid);
            }
        } catch (const std::exception &e) {
            qDebug().noquote() << "node status:" << e.what();
        }
    }

    bool exited = true;
    if (exiting) {
        try {
            co_await *exiting;
        } catch (const std::exception &) {
            // The toast has been shown; the room stays for a later teardown to leave.
            exited = false;
        }
    }
    if (exited) {
        m_rooms.clearRoomState();
        m_gameRoomId.reset();
        m_nodeConfig.reset();
        m_nwid.reset();
        m_password.reset();
        m_authToken.reset();
        m_primaryPort.reset();
        m_nodePid.reset();
    }
    --m_leaving;
}

// ---- Push handlers ----------------------------------------------------------------------------------

void GameOnlineService::registerHandlers() {
    if (!m_dissolutionHandle)
        m_dissolutionHandle = m_webSocket.addListener(QStringLiteral("game_dissolution_room"),
                                                      [this](const QJsonObject &body) { handleDissolution(body); });
    if (!m_kingHandle)
        m_kingHandle = m_webSocket.addListener(QStringLiteral("game_king_transfer"),
                                               [this](const QJsonObject &body) { handleKingTransfer(body); });
    if (!m_kickHandle)
        m_kickHandle = m_webSocket.addListener(QStringLiteral("game_user_kick_out"),
                                               [this](const QJsonObject &body) { handleKickOut(body); });
}

void GameOnlineService::removeHandlers() {
    if (m_dissolutionHandle)
        m_webSocket.removeListener(QStringLiteral("game_dissolution_room"), *m_dissolutionHandle);
    if (m_kingHandle)
        m_webSocket.removeListener(QStringLiteral("game_king_transfer"), *m_kingHandle);
    if (m_kickHandle)
        m_webSocket.removeListener(QStringLiteral("game_user_kick_out"), *m_kickHandle);
    m_dissolutionHandle.reset();
    m_kingHandle.reset();
    m_kickHandle.reset();
}

bool GameOnlineService::isForThisRoom(const QJsonObject &body) const {
    return m_gameRoomId && idText(body.value(QStringLiteral("gameRoomId"))) == *m_gameRoomId;
}

void GameOnlineService::handleKickOut(const QJsonObject &body) { startDetached(kickOut(body)); }
void GameOnlineService::handleKingTransfer(const QJsonObject &body) { startDetached(kingTransfer(body)); }
void GameOnlineService::handleDissolution(const QJsonObject &body) { startDetached(dissolution(body)); }

QCoro::Task<void> GameOnlineService::kickOut(QJsonObject body) {
    if (!isForThisRoom(body))
        co_return;
    try {
        if (isMounted()) {
            m_screen->showNotice(utf8("已被踢出房间"), utf8("你已被房主踢出房间"),
                                 GameOnlineScreen::NoticeIcon::warning, {});
            const QVariantMap extra{{QStringLiteral("gameTitle"), idText(body.value(QStringLiteral("gameTitle")))},
                                    {QStringLiteral("gameClassId"), QStringLiteral("hot-game")},
                                    {QStringLiteral("gameClassName"), utf8("热门游戏")}};
            if (Navigator *navigator = Navigator::current())
                navigator->go(QStringLiteral("/games/rooms/") + idText(body.value(QStringLiteral("gameId"))), extra);
        }
        auto leaving = dispose();
        co_await leaving;
    } catch (const std::exception &e) {
        qDebug().noquote() << utf8("处理被踢消息失败: ") + errorText(e);
    }
}

QCoro::Task<void> GameOnlineService::kingTransfer(QJsonObject body) {
    if (!isForThisRoom(body))
        co_return;
    try {
        stopPingLoop();
        const QJsonValue ownerIp = body.value(QStringLiteral("virtualIp"));
        const QJsonValue ownerNode = body.value(QStringLiteral("zeroUid"));
        const QJsonValue userId = body.value(QStringLiteral("userId"));
        if (!ownerIp.isString() || !ownerNode.isString() || !userId.isString())
            throw std::runtime_error("virtualIp, zeroUid and userId must be texts");
        const QJsonObject owner{{QStringLiteral("roomKingIp"), ownerIp}, {QStringLiteral("zeroUid"), ownerNode}};
        const std::shared_ptr<PingLoop> loop = startPingLoop(owner);
        const QPointer<GameOnlineService> self(this);
        while (!loop->answered && !loop->stopped) {
            co_await waitForSignal(this, &GameOnlineService::loopSettled, kSettleRecheck);
            if (!self)
                co_return;
        }
        if (!loop->answered)
            co_return;
        if (userId.toString() == m_users.getUserId().value_or(QString()) && isMounted())
            m_screen->showNotice(utf8("房主变更"), utf8("你已成为新房主"), GameOnlineScreen::NoticeIcon::star, {});
    } catch (const std::exception &e) {
        qDebug().noquote() << utf8("处理转让房主消息失败: ") + errorText(e);
    }
}

QCoro::Task<void> GameOnlineService::dissolution(QJsonObject body) {
    if (!isForThisRoom(body))
        co_return;
    if (isMounted()) {
        m_screen->showNotice(utf8("房间已解散"), utf8("房主已解散房间，您将自动退出房间"),
                             GameOnlineScreen::NoticeIcon::warning, {});
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/games/hot-game"),
                          QVariantMap{{QStringLiteral("className"), utf8("热门游戏")}});
    }
    auto leaving = dispose();
    co_await leaving;
}

// ---- Session adapter --------------------------------------------------------------------------------

QCoro::Task<void> GameOnlineSession::init() {
    auto rejoining = waitAtMost(m_engine.init(), std::chrono::milliseconds(m_rejoinWaitMs));
    co_await rejoining;
}

QCoro::Task<void> GameOnlineSession::dispose() {
    auto leaving = m_engine.dispose();
    co_await leaving;
}

} // namespace kivo
