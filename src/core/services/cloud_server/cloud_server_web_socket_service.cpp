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
#include <functional>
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

QJsonValue firstArg(const QJsonObject &message) {
    const QJsonValue args = message.value(QStringLiteral("args"));
    if (!args.isArray())
        throw std::runtime_error("\"args\" is not a list");
    const QJsonArray list = args.toArray();
    if (list.isEmpty())
        throw std::runtime_error("\"args\" is empty");
    return list.first();
}

// A text or null (the empty text); anything else fails the event.
QString textOrEmpty(const QJsonValue &value) {
    if (value.isNull())
        return {};
    if (!value.isString())
        throw std::runtime_error("the argument is not a text");
    return value.toString();
}

std::optional<qint64> integerOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!json::isInteger(value))
        throw std::runtime_error(QStringLiteral("\"%1\" is not an integer").arg(key).toStdString());
    return value.toInteger();
}

std::optional<double> numberOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isDouble())
        throw std::runtime_error(QStringLiteral("\"%1\" is not a number").arg(key).toStdString());
    return value.toDouble();
}

using Change = CloudServerStore::Change;

} // namespace

CloudServerWebSocketService::CloudServerWebSocketService(ApiService &api, CloudServerStore &store, QObject *parent)
    : QObject(parent), m_api(api), m_store(store) {
    QObject::connect(&m_statsTimer, &QTimer::timeout, this, &CloudServerWebSocketService::sendStatsRequests);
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
    m_tasks.start(connectAll(m_passes.next()));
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

QCoro::Task<> CloudServerWebSocketService::connectAll(quint64 generation) {
    // Not for the waits, which the guard covers: a listener of a status change below runs at once and may end the
    // service there.
    const TaskScope::Life life = m_tasks.life();
    const auto records = m_store.servers();
    for (const auto &record : records) {
        // A listener of the last notification may have ended the service or set a newer list.
        if (!life || !m_passes.isCurrent(generation))
            co_return;
        if (record->state == QLatin1String("expire")) {
            m_store.edit(record->id, Change::Status,
                         [](cloud::CloudServer &r) { r.setStatus(QStringLiteral("suspended")); });
            continue;
        }
        // Kept from the list before, still open.
        if (channel(record->id))
            continue;
        setRunningStatus(record->id, kConnecting);
        auto info = co_await m_tasks.guard(websocketInfo(record->id));
        if (!m_passes.isCurrent(generation))
            co_return;
        if (!info) {
            setRunningStatus(record->id, kError);
            continue;
        }
        co_await m_tasks.guard(connect(record->id, *info));
    }
    if (m_passes.isCurrent(generation))
        startStatsTimer();
}

QCoro::Task<std::optional<cloud::WebsocketInfo>> CloudServerWebSocketService::websocketInfo(QString serverId) {
    try {
        if (m_ticketSource)
            co_return co_await m_tasks.guard(m_ticketSource(serverId));
        // Nobody asked for it: a failure shows as the console's error state, not as a toast.
        co_return co_await m_tasks.guard(cloud::ServersApi(m_api.quiet()).getWebsocket(serverId));
    } catch (const std::exception &e) {
        debug(QStringLiteral("获取WebSocket连接信息失败: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<> CloudServerWebSocketService::connect(QString serverId, cloud::WebsocketInfo info) {
    const auto record = getServerById(serverId);
    if (!record)
        co_return;
    disconnect(serverId);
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
    debug(QStringLiteral("WebSocket连接创建失败: ") + error);
    if (getServerById(record->id) != record)
        return;
    m_store.edit(record->id, Change::Status, [](cloud::CloudServer &r) {
        r.isAuthenticated = false;
        r.setRunningStatus(kError);
    });
    m_store.writeConsole(record->id, redLine(QStringLiteral("连接创建失败: "), error));
}

void CloudServerWebSocketService::disconnect(const QString &serverId) {
    // A close can end an attempt at once; the attempt then leaves m_attempts later, not under this loop.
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

void CloudServerWebSocketService::disconnectAll() {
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
    const auto info = co_await m_tasks.guard(websocketInfo(serverId));
    if (!info) {
        debug(QStringLiteral("获取新的WebSocket令牌失败"));
        co_return;
    }
    // The new ticket's address is not used: the token renews the open console.
    sendAuth(serverId, info->token);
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
    // What the connection reports first, then what its stream passes on: the console shows the line twice.
    debug(QStringLiteral("WebSocket原始流错误: ") + error);
    const auto record = getServerById(attempt->serverId());
    if (!record || !isCurrent(attempt))
        return;
    const QString id = record->id;
    setRunningStatus(id, kError);
    m_store.writeConsole(id, redLine(QStringLiteral("连接错误: "), error));
    debug(QStringLiteral("WebSocket连接错误: ") + error);
    m_store.edit(id, Change::Status, [](cloud::CloudServer &r) {
        r.isAuthenticated = false;
        r.setRunningStatus(kError);
    });
    m_store.writeConsole(id, redLine(QStringLiteral("连接错误: "), error));
}

void CloudServerWebSocketService::onEnd(CloudServerConsoleAttempt *attempt, bool closedByDaemon,
                                        const QString &closeText) {
    if (!attempt->isAuthenticated())
        debug(QStringLiteral("WebSocket连接关闭，认证未完成"));
    const auto record = getServerById(attempt->serverId());
    if (!record || !isCurrent(attempt))
        return;
    m_store.edit(record->id, {}, [](cloud::CloudServer &r) { r.isAuthenticated = false; });
    // A console the daemon ended is lost: power actions and commands would go nowhere.
    if (closedByDaemon && attempt->isAuthenticated()) {
        setRunningStatus(record->id, kError);
        m_store.writeConsole(record->id, redLine(QStringLiteral("连接错误: "), closeText));
    }
}

void CloudServerWebSocketService::setRunningStatus(const QString &serverId, const std::optional<QString> &status) {
    m_store.edit(serverId, Change::Status, [&](cloud::CloudServer &r) { r.setRunningStatus(status); });
}

void CloudServerWebSocketService::handleServerEvent(const QJsonObject &message, const QString &id) {
    const auto record = getServerById(id);
    if (!record)
        return;
    const QString event = message.value(QStringLiteral("event")).toString();
    // Each event runs under its own guard: what it stored before failing stays, its notification is skipped.
    const auto guarded = [&](const QString &failure, const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &e) {
            debug(failure + QString::fromUtf8(e.what()));
        }
    };
    const QString yellow = QStringLiteral("\033[1;33m");
    const QString reset = QStringLiteral("\033[0m");
    const auto writeLine = [&](const QString &text) { m_store.writeConsole(id, text); };

    if (event == QLatin1String("stats")) {
        guarded(QStringLiteral("处理stats数据错误: "), [&] {
            const QJsonValue arg = firstArg(message);
            if (!arg.isString())
                throw std::runtime_error("the statistics are not a text");
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(arg.toString().toUtf8(), &error);
            if (!document.isObject())
                throw std::runtime_error(error.error == QJsonParseError::NoError ? "the statistics are no object"
                                                                                 : error.errorString().toStdString());
            const QJsonObject stats = document.object();
            m_store.edit(id, Change::Statistics, [&](cloud::CloudServer &r) {
                r.uptime = integerOrNull(stats, QStringLiteral("uptime"));
                r.cpuAbsolute = numberOrNull(stats, QStringLiteral("cpu_absolute"));
                r.memoryBytes = integerOrNull(stats, QStringLiteral("memory_bytes"));
                r.diskBytes = integerOrNull(stats, QStringLiteral("disk_bytes"));
                const QJsonValue network = stats.value(QStringLiteral("network"));
                if (!network.isObject())
                    throw std::runtime_error("\"network\" is not an object");
                r.rxBytes = integerOrNull(network.toObject(), QStringLiteral("rx_bytes"));
                r.txBytes = integerOrNull(network.toObject(), QStringLiteral("tx_bytes"));
            });
        });
    } else if (event == QLatin1String("console output")) {
        guarded(QStringLiteral("处理console output事件错误: "),
                [&] { writeConsoleOutput(id, textOrEmpty(firstArg(message))); });
    } else if (event == QLatin1String("install output")) {
        guarded(QStringLiteral("处理install output事件错误: "), [&] {
            const QString text = textOrEmpty(firstArg(message));
            if (text.isEmpty())
                return;
            writeLine(yellow + QStringLiteral("【安装中】") + reset + QLatin1Char(' ') + text);
        });
    } else if (event == QLatin1String("status")) {
        guarded(QStringLiteral("处理status数据错误: "), [&] {
            m_store.edit(id, Change::Status, [&](cloud::CloudServer &r) {
                if (r.installStatus == QLatin1String("installing")) {
                    r.setRunningStatus(std::nullopt);
                    r.setStatus(QStringLiteral("installing"));
                } else {
                    r.clearStatus();
                    const QJsonValue arg = firstArg(message);
                    if (!arg.isNull() && !arg.isString())
                        throw std::runtime_error("the status is not a text");
                    r.setRunningStatus(arg.isNull() ? std::nullopt : std::optional<QString>(arg.toString()));
                }
            });
            const QString label =
                record->runningStatusLabel.value_or(record->statusLabel.value_or(QStringLiteral("null")));
            writeLine(yellow + QStringLiteral("服务器状态:") + label + reset);
        });
    } else if (event == QLatin1String("install started")) {
        m_store.edit(id, Change::Status, [](cloud::CloudServer &r) {
            r.setRunningStatus(std::nullopt);
            r.setStatus(QStringLiteral("installing"));
        });
    } else if (event == QLatin1String("install completed")) {
        m_store.edit(id, Change::Status, [](cloud::CloudServer &r) {
            r.setRunningStatus(kOffline);
            r.clearStatus();
        });
    } else if (event == QLatin1String("daemon message")) {
        guarded(QStringLiteral("处理daemon message事件错误: "), [&] {
            const QString text = textOrEmpty(firstArg(message));
            if (!text.contains(QLatin1String("(restoring)")))
                return;
            m_store.edit(id, Change::Status, [](cloud::CloudServer &r) {
                r.setRunningStatus(std::nullopt);
                r.setStatus(QStringLiteral("restore"));
            });
            writeLine(yellow + QStringLiteral("【正在回档】") + reset + QLatin1Char(' ') + text);
        });
    } else if (event == QLatin1String("backup restore completed")) {
        m_store.edit(id, Change::Status, [](cloud::CloudServer &r) {
            r.setRunningStatus(kOffline);
            r.clearStatus();
        });
        writeLine(yellow + QStringLiteral("【回档完成】你现在可以启动服务器了") + reset);
    } else if (event == QLatin1String("token expiring")) {
        debug(QStringLiteral("服务器 ") + record->name + QStringLiteral(" 的令牌即将过期，准备刷新..."));
        m_tasks.start(refreshToken(id));
    }
}

} // namespace kivo
