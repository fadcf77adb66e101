#include "services/game/game_online_service.h"

#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "platform/engine_programs.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/game/game_room_provider.h"
#include "services/user/user_service.h"
#include "utils/bounded_wait.h"
#include "utils/network_utils.h"

#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace kivo {

namespace {

// "loopSettled" may come twice in one pass of the event loop; QCoro's own signal awaiter would then be resumed
// again after its frame is gone, so the waits below go through a gate that settles once. Its limit only makes the
// loop look at its conditions again.
constexpr std::chrono::minutes kSettleRecheck{1};

QString utf8(const char *text) { return QString::fromUtf8(text); }

} // namespace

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
    : QObject(parent), m_api(api), m_webSocket(webSocket), m_rooms(rooms), m_users(users), m_relay(relay),
      m_options(std::move(options)), m_nodeDriver(node, m_state, m_loading, m_options) {}

GameOnlineService::~GameOnlineService() {
    if (m_loop) {
        m_loop->stopped = true;
        m_loop->timer->stop();
    }
    removeHandlers();
}

bool GameOnlineService::isMounted() const { return m_screen && m_screen->isMounted(); }

bool GameOnlineService::joinIsCurrent(quint64 ticket) const { return m_joins.isCurrent(ticket) && !isLeaving(); }

GameNodeDriver::StillWanted GameOnlineService::joinWanted(quint64 ticket) const {
    const QPointer<const GameOnlineService> self(this);
    return [self, ticket] { return self && self->joinIsCurrent(ticket); };
}

void GameOnlineService::closeLoading() {
    if (m_loading.markClosed() && m_screen)
        m_screen->closeLoading();
}

void GameOnlineService::cancelLoading() {
    if (!m_loading.markClosed())
        return;
    m_tasks.start(dispose());
    if (m_screen)
        m_screen->closeLoading();
}

QCoro::Task<void> GameOnlineService::sleep(int ms) {
    auto waiting = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await m_tasks.guard(std::move(waiting));
}

// ---- Entry points ----------------------------------------------------------------------------------

QCoro::Task<void> GameOnlineService::init() {
    // Asking while signed out would meet a 401, which signs out again.
    if (!m_users.isLoggedIn())
        co_return;
    std::optional<QJsonObject> room;
    try {
        // Nobody asked for this lookup: a failure is only logged.
        GameRoomsApi rooms(m_api.quiet());
        auto asking = rooms.initGameRooms();
        room = co_await m_tasks.guard(std::move(asking));
    } catch (const std::exception &e) {
        qDebug().noquote() << "initGameRooms failed:" << e.what();
        co_return;
    }
    if (!room || !room->contains(QStringLiteral("node"))) {
        // The server knows the member in no room: one still held here is gone, and is left.
        if ((m_rooms.inRoom() || m_state.gameRoomId()) && !m_joining && !isLeaving()) {
            auto leaving = dispose();
            co_await m_tasks.guard(std::move(leaving));
        }
        co_return;
    }
    const QJsonValue password = room->value(QStringLiteral("password"));
    const std::optional<QString> passwordText =
        password.isUndefined() || password.isNull() ? std::nullopt : std::optional<QString>(engineIdText(password));
    auto joining =
        initialize(engineIdText(room->value(QStringLiteral("gameRoomId"))), room->value(QStringLiteral("node")),
                   engineIdText(room->value(QStringLiteral("nwid"))), passwordText, true);
    co_await m_tasks.guard(std::move(joining));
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
    if (m_joining || m_state.gameRoomId() || m_rooms.inRoom()) {
        auto leaving = dispose();
        co_await m_tasks.guard(std::move(leaving));
        if (isLeaving())
            co_return false;
    }
    const quint64 ticket = m_joins.next();
    registerHandlers();
    m_state.setTarget(gameRoomId, node, nwid, password, isInit);
    if (!isMounted())
        co_return false;
    m_loading.reset();
    m_overlayTicket = ticket;
    m_screen->openLoading();
    m_joining = true;
    bool joined = false;
    try {
        auto running = runJoin(ticket);
        joined = co_await m_tasks.guard(std::move(running));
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
    // Checked after every step: it is false once the service is gone, and then nothing here is touched.
    const GameNodeDriver::StillWanted wanted = joinWanted(ticket);
    m_loading.update(utf8("正在检查系统设置..."), 0.05);
    {
        auto checking = checks.checkAndHandleFirewall();
        const bool goOn = co_await m_tasks.guard(std::move(checking));
        if (!goOn || !wanted())
            co_return false;
    }
    m_loading.update(utf8("正在初始化..."), 0.1);
    m_nodeDriver.writeConfiguration();
    if (!wanted())
        co_return false;

    m_loading.update(utf8("正在启动节点..."), 0.2);
    {
        auto starting = m_nodeDriver.start(wanted);
        co_await m_tasks.guard(std::move(starting));
        if (!wanted())
            co_return false;
    }
    m_loading.update(utf8("正在离开所有现有网络..."), 0.25);
    {
        auto leaving = m_nodeDriver.leaveAllNetworks(wanted);
        co_await m_tasks.guard(std::move(leaving));
        if (!wanted())
            co_return false;
    }
    m_loading.update(utf8("正在加入网络..."), 0.3);
    {
        auto joining = m_nodeDriver.joinNetwork();
        co_await m_tasks.guard(std::move(joining));
        if (!wanted())
            co_return false;
    }
    m_loading.update(utf8("获取ZeroTier ID..."), 0.4);
    QString nodeAddress;
    {
        auto reading = m_nodeDriver.nodeAddress();
        nodeAddress = co_await m_tasks.guard(std::move(reading));
        if (!wanted())
            co_return false;
    }
    m_loading.update(utf8("正在加入房间..."), 0.5);
    {
        auto joining = joinGameRoom(nodeAddress);
        co_await m_tasks.guard(std::move(joining));
        if (!wanted())
            co_return false;
    }
    m_loading.update(utf8("正在获取IP地址..."), 0.6);
    {
        auto waiting = m_nodeDriver.waitForVirtualIp(wanted);
        const QString address = co_await m_tasks.guard(std::move(waiting));
        if (!wanted())
            co_return false;
        m_state.setVirtualIp(address);
    }
    m_loading.update(utf8("正在通知服务器准备就绪..."), 0.7);
    QJsonObject owner;
    {
        auto notifying = notifyReady();
        owner = co_await m_tasks.guard(std::move(notifying));
        if (!wanted())
            co_return false;
    }
    m_loading.update(utf8("正在启动多播转发服务..."), 0.8);
    {
        auto starting = startRelay();
        co_await m_tasks.guard(std::move(starting));
        if (!wanted())
            co_return false;
    }
    m_loading.update(utf8("正在检查网络是否畅通..."), 0.9);
    if (!wanted())
        co_return false;
    m_answeredSinceJoin = false;
    startPingLoop(owner);
    auto answering = waitForFirstAnswer(ticket);
    co_return co_await m_tasks.guard(std::move(answering));
}

// Ends with the first answer of this join's loop or of one an owner change put in its place.
QCoro::Task<bool> GameOnlineService::waitForFirstAnswer(quint64 ticket) {
    for (;;) {
        co_await m_tasks.guard(waitForSignal(this, &GameOnlineService::loopSettled, kSettleRecheck));
        if (!joinIsCurrent(ticket))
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

// ---- Room join, readiness, relay program ------------------------------------------------------------

QCoro::Task<void> GameOnlineService::joinGameRoom(QString nodeAddress) {
    if (!m_state.gameRoomId())
        throw GameOnlineError(utf8("游戏房间ID为空"));
    try {
        // The failure notice tells of it: the request layer stays quiet.
        GameRoomsApi rooms(m_api.quiet());
        const QString roomId = *m_state.gameRoomId();
        auto posting = m_state.isInit() ? rooms.initJoinRoom(roomId, nodeAddress, m_state.password())
                                        : rooms.joinRoom(roomId, nodeAddress, m_state.password());
        co_await m_tasks.guard(std::move(posting));
    } catch (const std::exception &e) {
        throw GameOnlineError(utf8("加入游戏房间失败: ") + errorText(e));
    }
}

QCoro::Task<QJsonObject> GameOnlineService::notifyReady() {
    if (!m_state.gameRoomId())
        throw GameOnlineError(utf8("游戏房间ID为空"));
    try {
        // Loud: the member hears the server's own words first, then the join's notice.
        GameRoomsApi rooms(m_api);
        auto posting = rooms.onReady(*m_state.gameRoomId(), m_state.virtualIp().value_or(QString()));
        co_return co_await m_tasks.guard(std::move(posting));
    } catch (const std::exception &e) {
        throw GameOnlineError(utf8("通知服务器准备就绪失败: ") + errorText(e));
    }
}

QCoro::Task<void> GameOnlineService::startRelay() {
    try {
        if (!m_relay.isInstalled())
            throw GameOnlineError(utf8("找不到WinIPBroadcast程序: ") + QDir::toNativeSeparators(m_relay.programPath()));
        m_relay.stop();
        co_await m_tasks.guard(sleep(m_options.timings.relayStartWaitMs));
        m_relay.start();
    } catch (const std::exception &e) {
        throw GameOnlineError(utf8("启动多播转发服务遇到异常: ") + errorText(e));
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
            m_tasks.start(tick(running));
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
    const int latency = co_await m_tasks.guard(std::move(pinging));
    // A loop stopped meanwhile (the service's end stops it too) reports nothing for a room that was left.
    if (loop->stopped)
        co_return;
    auto testing = m_nodeDriver.isDirectTo(ownerNode.toString());
    const bool direct = co_await m_tasks.guard(std::move(testing));
    if (loop->stopped)
        co_return;
    const QJsonObject report{{QStringLiteral("latency"), latency},
                             {QStringLiteral("gameRoomId"), m_state.gameRoomId().value_or(QString())},
                             {QStringLiteral("isDirectMode"), direct}};
    m_webSocket.sendMessage(report);
    if (latency == -1 || loop->answered)
        co_return;
    loop->answered = true;
    auto succeeding = runSuccessPath(engineIdText(loop->owner.value(QStringLiteral("gameId"))));
    co_await m_tasks.guard(std::move(succeeding));
    if (loop == m_loop)
        m_answeredSinceJoin = true;
    emit loopSettled();
}

QCoro::Task<void> GameOnlineService::runSuccessPath(QString gameId) {
    const QString roomId = m_state.gameRoomId().value_or(QString());
    m_loading.update(utf8("网络连接成功"), 1.0);
    m_rooms.setRoomState(roomId);
    GameBroadcastForwarding &broadcast = m_options.broadcast ? *m_options.broadcast : m_noBroadcast;
    auto forwarding = broadcast.startBroadcastForwarding(m_state.virtualIp().value_or(QString()), gameId, roomId);
    co_await m_tasks.guard(std::move(forwarding));
    if (isMounted())
        closeLoading();
    emit roomEntered(roomId);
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
        co_await m_tasks.guard(std::move(stopping));
    } catch (const std::exception &e) {
        qDebug().noquote() << "stopBroadcastForwarding:" << e.what();
    }
    m_relay.stop();
    qDebug().noquote() << utf8("WinIPBroadcast服务已停止");
    removeHandlers();
    {
        auto leaving = m_nodeDriver.leaveRoomNetwork();
        co_await m_tasks.guard(std::move(leaving));
    }

    bool exited = true;
    if (exiting) {
        try {
            co_await m_tasks.guard(std::move(*exiting));
        } catch (const std::exception &) {
            // The toast has been shown; the room stays for a later teardown to leave.
            exited = false;
        }
    }
    // A session that has ended keeps no room, whatever the server made of the exit: the next sign-in asks the
    // server afresh, and a room kept from before would never be left.
    if (exited || !m_users.isLoggedIn()) {
        m_rooms.clearRoomState();
        m_state.forgetRoom();
    }
    --m_leaving;
}

// ---- Push handlers ----------------------------------------------------------------------------------

void GameOnlineService::registerHandlers() {
    if (!m_dissolutionHandle)
        m_dissolutionHandle =
            m_webSocket.addListener(QStringLiteral("game_dissolution_room"),
                                    [this](const QJsonObject &body) { m_tasks.start(dissolution(body)); });
    if (!m_kingHandle)
        m_kingHandle = m_webSocket.addListener(QStringLiteral("game_king_transfer"),
                                               [this](const QJsonObject &body) { m_tasks.start(kingTransfer(body)); });
    if (!m_kickHandle)
        m_kickHandle = m_webSocket.addListener(QStringLiteral("game_user_kick_out"),
                                               [this](const QJsonObject &body) { m_tasks.start(kickOut(body)); });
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
    return m_state.gameRoomId() && engineIdText(body.value(QStringLiteral("gameRoomId"))) == *m_state.gameRoomId();
}

QCoro::Task<void> GameOnlineService::kickOut(QJsonObject body) {
    if (!isForThisRoom(body))
        co_return;
    try {
        emit kickedOut(engineIdText(body.value(QStringLiteral("gameId"))),
                       engineIdText(body.value(QStringLiteral("gameTitle"))));
        auto leaving = dispose();
        co_await m_tasks.guard(std::move(leaving));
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
        while (!loop->answered && !loop->stopped) {
            co_await m_tasks.guard(waitForSignal(this, &GameOnlineService::loopSettled, kSettleRecheck));
        }
        if (!loop->answered)
            co_return;
        if (userId.toString() == m_users.getUserId().value_or(QString()))
            emit becameOwner();
    } catch (const std::exception &e) {
        qDebug().noquote() << utf8("处理转让房主消息失败: ") + errorText(e);
    }
}

QCoro::Task<void> GameOnlineService::dissolution(QJsonObject body) {
    if (!isForThisRoom(body))
        co_return;
    emit roomDissolved();
    auto leaving = dispose();
    co_await m_tasks.guard(std::move(leaving));
}

} // namespace kivo
