#include "services/cloud_server/cloud_server_web_socket_service.h"

#include "api/cloud/servers_api.h"
#include "services/api_service.h"
#include "services/cloud_server/cloud_server_console_attempt.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

namespace kivo {

namespace {

const QString kConnecting = QStringLiteral("connecting");
const QString kError = QStringLiteral("error");
const QString kOffline = QStringLiteral("offline");
const QString kRunning = QStringLiteral("running");
const QString kStarting = QStringLiteral("starting");
const QString kStopping = QStringLiteral("stopping");

void debug(const QString &text) { qDebug().noquote() << text; }

QString redLine(const QString &prefix, const QString &error) {
    return QStringLiteral("\033[1;31m") + prefix + error + QStringLiteral("\033[0m");
}

// The console token goes only to a WebSocket address with a host; the daemons decide about TLS.
QString addressError(const QUrl &url) {
    if (!url.isValid())
        return QStringLiteral("控制台地址无效");
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("ws") && scheme != QLatin1String("wss")) || url.host().isEmpty())
        return QStringLiteral("控制台地址不是 ws:// 或 wss:// 地址");
    return {};
}

using Change = CloudServerStore::Change;

} // namespace

CloudServerWebSocketService::CloudServerWebSocketService(ApiService &api, CloudServerStore &store, QObject *parent)
    : QObject(parent), m_api(api), m_store(store) {
    QObject::connect(&m_statsTimer, &QTimer::timeout, this, &CloudServerWebSocketService::sendStatsRequests);
    // Cards are handed servers while the list lays out: the consoles open after it.
    QObject::connect(&m_demand, &CloudConsoleDemand::wanted, this, &CloudServerWebSocketService::schedulePump);
    // A long list scrolled end to end would otherwise keep a console screen for every server it showed.
    QObject::connect(&m_demand, &CloudConsoleDemand::unshown, this, [this](const QString &serverId) {
        if (!isWanted(serverId) && !m_current.contains(serverId))
            m_store.dropConsole(serverId);
    });
}

CloudServerWebSocketService::~CloudServerWebSocketService() {
    m_current.clear();
    m_attempts.clear();
}

QString CloudServerWebSocketService::frame(const QString &event, const QJsonArray &args) {
    // Written by hand: the document writer would sort "args" before "event".
    const QByteArray eventText = QJsonDocument(QJsonArray{event}).toJson(QJsonDocument::Compact);
    const QByteArray argsText = QJsonDocument(args).toJson(QJsonDocument::Compact);
    return QStringLiteral("{\"event\":") + QString::fromUtf8(eventText.mid(1, eventText.size() - 2)) +
           QStringLiteral(",\"args\":") + QString::fromUtf8(argsText) + QLatin1Char('}');
}

void CloudServerWebSocketService::setServers(const QList<cloud::CloudServerPtr> &servers) {
    // A server still listed whose console is authenticated keeps it, with its live state and terminal: a
    // reload must not cut every console the user is watching. Every other console closes.
    QSet<QString> kept;
    for (const auto &record : servers)
        if (record && record->state != QLatin1String("expire") && channel(record->id))
            kept.insert(record->id);
    QList<QPointer<CloudServerConsoleAttempt>> closing;
    for (const auto &attempt : m_attempts)
        if (!kept.contains(attempt->serverId()) || m_current.value(attempt->serverId()) != attempt.get())
            closing.append(attempt.get());
    for (auto it = m_current.begin(); it != m_current.end();)
        it = kept.contains(it.key()) ? std::next(it) : m_current.erase(it);
    for (const auto &attempt : closing)
        if (attempt)
            attempt->close();
    m_store.replaceServers(servers, kept);
    // The kept consoles move to the records that now hold their ids.
    for (const QString &id : std::as_const(kept))
        m_current.value(id)->setRecord(getServerById(id));
    // A server still listed keeps its failures and its wait: reloading the list opens no failed console sooner.
    m_passes.next();
    m_held = false;
    m_asking.clear();
    m_heldByClient.clear();
    m_demand.keepOnly([this](const QString &id) { return bool(getServerById(id)); });
    // The new record of a console that waits shows its failure, as the record before did.
    for (const auto &record : servers)
        if (record && m_demand.isWaiting(record->id) && !record->runningStatus)
            setRunningStatus(record->id, kError);
    for (const auto &record : servers)
        if (record && record->state == QLatin1String("expire"))
            m_store.edit(record->id, Change::Status,
                         [](cloud::CloudServer &r) { r.setStatus(QStringLiteral("suspended")); });
    pump();
    startStatsTimer();
}

QStringList CloudServerWebSocketService::wantedServers() const {
    QStringList wanted;
    if (m_store.count() <= kOpenEveryConsoleUpTo) {
        for (const auto &record : m_store.servers())
            wanted.append(record->id);
        return wanted;
    }
    return m_demand.shownServers();
}

bool CloudServerWebSocketService::isWanted(const QString &serverId) const {
    return m_store.count() <= kOpenEveryConsoleUpTo ? bool(getServerById(serverId)) : m_demand.isShown(serverId);
}

void CloudServerWebSocketService::schedulePump() {
    if (m_pumpPosted)
        return;
    m_pumpPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_pumpPosted = false;
        pump();
    });
}

void CloudServerWebSocketService::pump() {
    // A ticket that fails at once comes back here while the loop below runs.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    do {
        m_pumpAgain = false;
        pumpOnce();
    } while (m_pumpAgain);
    m_pumping = false;
}

void CloudServerWebSocketService::pumpOnce() {
    if (m_held)
        return;
    const QStringList wanted = wantedServers();
    for (const QString &id : wanted) {
        const auto record = getServerById(id);
        if (!record || record->state == QLatin1String("expire") || m_current.contains(id) || m_demand.isWaiting(id) ||
            m_asking.contains(id) || m_heldByClient.contains(id))
            continue;
        // Its turn comes when one of those being opened is done; until then it reads as being connected.
        if (record->runningStatus != kConnecting)
            setRunningStatus(id, kConnecting);
        if (m_asking.size() >= kMaxTicketsAtOnce)
            continue;
        m_asking.insert(id);
        m_tasks.start(openConsole(id, m_passes.current()));
    }
    closeSurplus();
}

void CloudServerWebSocketService::closeSurplus() {
    qsizetype surplus = m_current.size() - kMaxOpenConsoles;
    if (surplus <= 0)
        return;
    QList<std::pair<quint64, QString>> idle;
    for (auto it = m_current.cbegin(); it != m_current.cend(); ++it)
        if (!isWanted(it.key()))
            idle.append({m_demand.shownAt(it.key()), it.key()});
    std::sort(idle.begin(), idle.end());
    for (const auto &[at, id] : std::as_const(idle)) {
        if (surplus-- <= 0)
            break;
        closeConsole(id);
        m_store.dropConsole(id);
    }
}

QCoro::Task<> CloudServerWebSocketService::openConsole(QString serverId, quint64 list) {
    const Ticket ticket = co_await m_tasks.guard(websocketTicket(serverId));
    // A newer list asked for tickets of its own.
    if (!m_passes.isCurrent(list))
        co_return;
    m_asking.remove(serverId);
    if (m_held || m_heldByClient.contains(serverId) || !getServerById(serverId)) {
        schedulePump();
        co_return;
    }
    if (!ticket.info) {
        logFailure(serverId, QStringLiteral("获取WebSocket连接信息失败: ") + ticket.error);
        m_demand.noteFailure(serverId, ticket.error);
        setRunningStatus(serverId, kError);
        m_demand.retryLater(serverId, false);
        schedulePump();
        co_return;
    }
    co_await m_tasks.guard(connect(serverId, *ticket.info));
    schedulePump();
}

void CloudServerWebSocketService::writeFailureLine(const QString &serverId, const QString &line) {
    // Of a long list, a server nothing shows gets no console screen for the line: its card shows the failure.
    if (isWanted(serverId))
        m_store.writeConsole(serverId, line);
}

void CloudServerWebSocketService::logFailure(const QString &serverId, const QString &line) {
    if (m_demand.firstTimeLogged(serverId, line))
        debug(line);
}

void CloudServerWebSocketService::setReportsPerTurn(std::optional<int> reports) {
    m_reportsPerTurn = reports;
    for (const auto &attempt : m_attempts)
        attempt->scheduleDrain();
}

qsizetype CloudServerWebSocketService::pendingConsoleReports() const {
    qsizetype pending = 0;
    for (const auto &attempt : m_attempts)
        pending += attempt->pendingReports();
    return pending;
}

qsizetype CloudServerWebSocketService::consoleFramesReadAside() const {
    qsizetype reading = 0;
    for (const auto &attempt : m_attempts)
        reading += attempt->framesReadAside();
    return reading;
}

qsizetype CloudServerWebSocketService::unreadConsoleFrames() const {
    qsizetype unread = 0;
    for (const auto &attempt : m_attempts)
        unread += attempt->unreadFrames();
    return unread;
}

QCoro::Task<CloudServerWebSocketService::Ticket> CloudServerWebSocketService::websocketTicket(QString serverId) {
    Ticket ticket;
    try {
        if (m_ticketSource)
            ticket.info = co_await m_tasks.guard(m_ticketSource(serverId));
        else
            // Nobody asked for it: a failure shows as the console's error state, not as a toast.
            ticket.info = co_await m_tasks.guard(cloud::ServersApi(m_api.quiet()).getWebsocket(serverId));
    } catch (const std::exception &e) {
        ticket.error = QString::fromUtf8(e.what());
    }
    co_return ticket;
}

QCoro::Task<> CloudServerWebSocketService::connect(QString serverId, cloud::WebsocketInfo info) {
    const auto record = getServerById(serverId);
    if (!record)
        co_return;
    closeConsole(serverId);
    setRunningStatus(serverId, kConnecting);
    const QUrl url(info.socket, QUrl::StrictMode);
    if (const QString error = addressError(url); !error.isEmpty()) {
        failCreation(record, error);
        co_return;
    }
    auto attempt = std::make_unique<CloudServerConsoleAttempt>(*this, serverId, record);
    m_current.insert(serverId, attempt.get());
    attempt->open(url, info.token);
    m_attempts.push_back(std::move(attempt));
}

void CloudServerWebSocketService::failCreation(const cloud::CloudServerPtr &record, const QString &error) {
    logFailure(record->id, QStringLiteral("WebSocket连接创建失败: ") + error);
    if (getServerById(record->id) != record)
        return;
    m_store.edit(record->id, Change::Status, [](cloud::CloudServer &r) {
        r.isAuthenticated = false;
        r.setRunningStatus(kError);
    });
    if (m_demand.noteFailure(record->id, QStringLiteral("连接创建失败: ") + error))
        writeFailureLine(record->id, redLine(QStringLiteral("连接创建失败: "), error));
    // A later ticket may name an address that works.
    m_demand.retryLater(record->id, false);
}

void CloudServerWebSocketService::closeConsole(const QString &serverId) {
    QList<QPointer<CloudServerConsoleAttempt>> attempts;
    for (const auto &attempt : m_attempts)
        if (attempt->serverId() == serverId)
            attempts.append(attempt.get());
    m_current.remove(serverId);
    for (const auto &attempt : attempts)
        if (attempt)
            attempt->close();
    m_store.edit(serverId, {}, [](cloud::CloudServer &r) { r.isAuthenticated = false; });
}

void CloudServerWebSocketService::disconnect(const QString &serverId) {
    if (getServerById(serverId))
        m_heldByClient.insert(serverId);
    // A close can end an attempt at once; the attempt then leaves m_attempts later, not under closeConsole's loop.
    closeConsole(serverId);
}

void CloudServerWebSocketService::disconnectAll() {
    m_held = true;
    m_demand.dropWaits();
    QList<QPointer<CloudServerConsoleAttempt>> attempts;
    for (const auto &attempt : m_attempts)
        attempts.append(attempt.get());
    m_current.clear();
    for (const auto &attempt : attempts)
        if (attempt)
            attempt->close();
    for (const auto &record : m_store.servers())
        m_store.edit(record->id, {}, [](cloud::CloudServer &r) { r.isAuthenticated = false; });
}

void CloudServerWebSocketService::forget(CloudServerConsoleAttempt *attempt) {
    if (m_current.value(attempt->serverId()) == attempt)
        m_current.remove(attempt->serverId());
    for (auto it = m_attempts.begin(); it != m_attempts.end(); ++it) {
        if (it->get() == attempt) {
            // It may be reporting right now; it goes once control is back in the event loop.
            it->release()->deleteLater();
            m_attempts.erase(it);
            return;
        }
    }
}

void CloudServerWebSocketService::scheduleConsoleDrain(CloudServerConsoleAttempt *attempt) {
    m_drainQueue.emplace_back(attempt);
    if (m_drainPosted)
        return;
    m_drainPosted = true;
    QTimer::singleShot(0, this, &CloudServerWebSocketService::drainConsoles);
}

void CloudServerWebSocketService::drainConsoles() {
    m_drainPosted = false;
    QElapsedTimer slice;
    slice.start();
    // A console whose slice ran out queues itself again behind those waiting now.
    std::deque<QPointer<CloudServerConsoleAttempt>> ready;
    ready.swap(m_drainQueue);
    QPointer self(this);
    while (!ready.empty()) {
        if (slice.elapsed() >= CloudServerConsoleAttempt::kSliceMs) {
            // Out of time: those not reached go first next turn.
            m_drainQueue.insert(m_drainQueue.begin(), ready.begin(), ready.end());
            break;
        }
        const QPointer<CloudServerConsoleAttempt> attempt = ready.front();
        ready.pop_front();
        if (!attempt)
            continue;
        attempt->drain(slice);
        if (!self)
            return;
    }
    if (!m_drainQueue.empty() && !m_drainPosted) {
        m_drainPosted = true;
        QTimer::singleShot(0, this, &CloudServerWebSocketService::drainConsoles);
    }
}

bool CloudServerWebSocketService::isCurrent(const CloudServerConsoleAttempt *attempt) const {
    return m_current.value(attempt->serverId()) == attempt && getServerById(attempt->serverId()) == attempt->record();
}

bool CloudServerWebSocketService::stillListening(const QPointer<CloudServerWebSocketService> &self,
                                                 const CloudServerConsoleAttempt *attempt) {
    // A listener of consoleEvent may have closed the console, replaced the list or ended the service.
    return self && self->isCurrent(attempt) && !attempt->isClosedByClient();
}

CloudServerConsoleAttempt *CloudServerWebSocketService::channel(const QString &serverId) const {
    CloudServerConsoleAttempt *attempt = m_current.value(serverId);
    return attempt && attempt->isAuthenticated() && isCurrent(attempt) ? attempt : nullptr;
}

bool CloudServerWebSocketService::sendMessage(const QString &serverId, const QString &text) {
    CloudServerConsoleAttempt *attempt = channel(serverId);
    return attempt && attempt->send(text);
}

QCoro::Task<> CloudServerWebSocketService::refreshToken(QString serverId) {
    if (!getServerById(serverId) || !channel(serverId))
        co_return;
    const Ticket ticket = co_await m_tasks.guard(websocketTicket(serverId));
    if (!ticket.info) {
        logFailure(serverId, QStringLiteral("获取WebSocket连接信息失败: ") + ticket.error);
        debug(QStringLiteral("获取新的WebSocket令牌失败"));
        co_return;
    }
    // The new ticket's address is not used: the token renews the open console.
    sendAuth(serverId, ticket.info->token);
}

void CloudServerWebSocketService::sendAuth(const QString &serverId, const QString &token) {
    if (!getServerById(serverId) || !channel(serverId)) {
        debug(QStringLiteral("无法发送认证消息：服务器 ") + serverId + QStringLiteral(" 未连接"));
        return;
    }
    sendMessage(serverId, frame(QStringLiteral("auth"), {token}));
}

bool CloudServerWebSocketService::sendCommand(const QString &serverId, const QString &command) {
    const auto record = getServerById(serverId);
    return record && record->isAuthenticated && sendMessage(serverId, frame(QStringLiteral("send command"), {command}));
}

void CloudServerWebSocketService::sendPowerAction(const QString &serverId, const QString &action,
                                                  const QStringList &requiredStatus) {
    const auto record = getServerById(serverId);
    if (!record || !record->isAuthenticated || !record->runningStatus ||
        !requiredStatus.contains(*record->runningStatus))
        return;
    sendMessage(serverId, frame(QStringLiteral("set state"), {action}));
}

void CloudServerWebSocketService::startServer(const QString &serverId) {
    sendPowerAction(serverId, QStringLiteral("start"), {kOffline});
}

void CloudServerWebSocketService::stopServer(const QString &serverId) {
    sendPowerAction(serverId, QStringLiteral("stop"), {kRunning, kStarting});
}

void CloudServerWebSocketService::restartServer(const QString &serverId) {
    sendPowerAction(serverId, QStringLiteral("restart"), {kRunning});
}

void CloudServerWebSocketService::killServer(const QString &serverId) {
    sendPowerAction(serverId, QStringLiteral("kill"), {kStopping});
}

void CloudServerWebSocketService::startStatsTimer() { m_statsTimer.start(m_statsIntervalMs); }

void CloudServerWebSocketService::sendStatsRequests() {
    const auto records = m_store.servers();
    for (const auto &record : records)
        if (record->isAuthenticated && getServerById(record->id))
            sendMessage(record->id, frame(QStringLiteral("send stats"), {QJsonValue()}));
}

void CloudServerWebSocketService::onAuthenticated(CloudServerConsoleAttempt *attempt, const QJsonObject &message) {
    const QString id = attempt->serverId();
    const auto record = getServerById(id);
    if (!record || !isCurrent(attempt))
        return;
    m_store.edit(id, {}, [](cloud::CloudServer &r) { r.isAuthenticated = true; });
    m_store.openConsole(id);
    // Working again: a later failure is news, here and in the log.
    m_demand.noteSuccess(id);
    QPointer self(this);
    emit consoleEvent(id, message);
    if (!stillListening(self, attempt))
        return;
    sendMessage(id, frame(QStringLiteral("send stats"), {QJsonValue()}));
    sendMessage(id, frame(QStringLiteral("send logs"), {QJsonValue()}));
}

void CloudServerWebSocketService::onMessage(CloudServerConsoleAttempt *attempt, const QJsonObject &message) {
    const QString id = attempt->serverId();
    const auto record = getServerById(id);
    if (!record || !isCurrent(attempt))
        return;
    QPointer self(this);
    emit consoleEvent(id, message);
    if (!stillListening(self, attempt))
        return;
    handleServerEvent(message, id);
}

bool CloudServerWebSocketService::onLineWritten(CloudServerConsoleAttempt *attempt, const QJsonObject &message) {
    QPointer self(this);
    emit consoleEvent(attempt->serverId(), message);
    return stillListening(self, attempt);
}

void CloudServerWebSocketService::writeConsoleOutput(const QString &id, const QString &line) {
    if (line.isEmpty())
        return;
    m_store.writeConsole(id, line);
}

void CloudServerWebSocketService::onFailure(CloudServerConsoleAttempt *attempt, const QString &error) {
    // What the connection reports first, then what its stream passes on: the console shows the line twice, and
    // neither again while the same failure repeats.
    logFailure(attempt->serverId(), QStringLiteral("WebSocket原始流错误: ") + error);
    const auto record = getServerById(attempt->serverId());
    if (!record || !isCurrent(attempt))
        return;
    const QString id = record->id;
    const bool news = m_demand.noteFailure(id, QStringLiteral("连接错误: ") + error);
    setRunningStatus(id, kError);
    if (news)
        writeFailureLine(id, redLine(QStringLiteral("连接错误: "), error));
    logFailure(id, QStringLiteral("WebSocket连接错误: ") + error);
    m_store.edit(id, Change::Status, [](cloud::CloudServer &r) {
        r.isAuthenticated = false;
        r.setRunningStatus(kError);
    });
    if (news)
        writeFailureLine(id, redLine(QStringLiteral("连接错误: "), error));
}

void CloudServerWebSocketService::onEnd(CloudServerConsoleAttempt *attempt, bool closedByDaemon,
                                        const QString &closeText) {
    if (!attempt->isAuthenticated())
        logFailure(attempt->serverId(), QStringLiteral("WebSocket连接关闭，认证未完成"));
    const auto record = getServerById(attempt->serverId());
    if (!record || !isCurrent(attempt))
        return;
    m_store.edit(record->id, {}, [](cloud::CloudServer &r) { r.isAuthenticated = false; });
    // A console the daemon ended is lost: power actions and commands would go nowhere.
    if (closedByDaemon && attempt->isAuthenticated()) {
        setRunningStatus(record->id, kError);
        if (m_demand.noteFailure(record->id, QStringLiteral("连接错误: ") + closeText))
            writeFailureLine(record->id, redLine(QStringLiteral("连接错误: "), closeText));
    } else if (closedByDaemon) {
        // Refused before signing in (a token the daemon did not take): a failure too, opened again later.
        m_demand.noteFailure(record->id, QStringLiteral("认证未完成: ") + closeText);
        setRunningStatus(record->id, kError);
    }
    m_demand.retryLater(record->id, attempt->authenticatedMs() >= m_demand.retryPolicy().steadyMs);
    if (!isWanted(record->id))
        m_store.dropConsole(record->id);
}

void CloudServerWebSocketService::setRunningStatus(const QString &serverId, const std::optional<QString> &status) {
    m_store.edit(serverId, Change::Status, [&](cloud::CloudServer &r) { r.setRunningStatus(status); });
}

} // namespace kivo
