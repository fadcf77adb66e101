#include "fake_console_daemon.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtMath>
#include <algorithm>
#include <limits>

namespace kivo::test {

namespace {

constexpr int kRecentLines = 100;
constexpr quint16 kTokenClose = 4004;
constexpr quint16 kAuthClose = 4001;

const QStringList kDefaultStartupLines = {
    QStringLiteral("\033[33m[启动]\033[0m Loading configuration from server.properties"),
    QStringLiteral("\033[33m[启动]\033[0m Preparing level \"world\""),
    QStringLiteral("\033[32m[启动]\033[0m Done (2.4s)! For help, type \"help\""),
};

const QStringList kColours = {QStringLiteral("\033[36m"), QStringLiteral("\033[32m"), QStringLiteral("\033[35m"),
                              QStringLiteral("\033[1;34m")};
const QStringList kChatter = {
    QStringLiteral("Saving chunks for level 'world'"),
    QStringLiteral("Pebble_Fox joined the game"),
    QStringLiteral("<Pebble_Fox> anyone up for the nether?"),
    QStringLiteral("Autosave complete, 1342 chunks written"),
    QStringLiteral("Can't keep up! Is the server overloaded? Running 2041ms behind"),
    QStringLiteral("Lantern_Owl left the game"),
};

} // namespace

FakeConsoleDaemon::FakeConsoleDaemon(QObject *parent)
    : QObject(parent), m_server(new QWebSocketServer(QStringLiteral("console"), QWebSocketServer::NonSecureMode, this)),
      m_startupLines(kDefaultStartupLines) {
    m_clock.start();
    connect(m_server, &QWebSocketServer::newConnection, this, &FakeConsoleDaemon::onNewConnection);
    connect(&m_statsTimer, &QTimer::timeout, this, [this] {
        for (const auto &console : m_consoles)
            if (console->authenticated)
                sendStats(console.get());
    });
    connect(&m_outputTimer, &QTimer::timeout, this, &FakeConsoleDaemon::outputTick);
    setTimings(m_timings);
}

FakeConsoleDaemon::~FakeConsoleDaemon() {
    const auto consoles = std::move(m_consoles);
    for (const auto &console : consoles) {
        if (console->socket) {
            console->socket->disconnect(this);
            console->socket->abort();
        }
    }
}

bool FakeConsoleDaemon::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

QString FakeConsoleDaemon::url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(m_server->serverPort()); }

QString FakeConsoleDaemon::issueToken(int lifetimeMs) {
    QString token;
    for (int i = 0; i < 4; ++i)
        token += QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    m_tokens.insert(token, now() + lifetimeMs);
    return token;
}

void FakeConsoleDaemon::setTokenWarningMs(int ms) { m_tokenWarningMs = ms; }

void FakeConsoleDaemon::announceTokenExpiryNow() {
    for (const auto &console : m_consoles) {
        if (!console->authenticated)
            continue;
        sendTo(console.get(), frame(QStringLiteral("token expiring"), {}));
        console->warning->stop();
        console->expiry->start(m_tokenWarningMs);
    }
}

void FakeConsoleDaemon::setTimings(Timings timings) {
    m_timings = timings;
    m_statsTimer.stop();
    if (m_timings.statsIntervalMs > 0 && m_simulation)
        m_statsTimer.start(m_timings.statsIntervalMs);
    m_outputTimer.stop();
    if (m_timings.outputIntervalMs > 0 && m_simulation && m_state == QLatin1String("running"))
        m_outputTimer.start(m_timings.outputIntervalMs);
}

void FakeConsoleDaemon::setState(const QString &state) {
    ++m_stepGeneration;
    moveTo(state);
}

void FakeConsoleDaemon::setSimulation(bool on) {
    m_simulation = on;
    setTimings(m_timings);
}

QString FakeConsoleDaemon::frame(const QString &event, const QJsonArray &args) {
    const QJsonObject object{{QStringLiteral("event"), event}, {QStringLiteral("args"), args}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void FakeConsoleDaemon::sendEvent(const QString &event, const QJsonArray &args) {
    for (const auto &console : m_consoles)
        sendTo(console.get(), frame(event, args));
}

void FakeConsoleDaemon::sendRaw(const QString &text) {
    for (const auto &console : m_consoles)
        sendTo(console.get(), text);
}

void FakeConsoleDaemon::closeConnections(quint16 code, const QString &reason) {
    // A close can end a connection at once, which drops it from m_consoles.
    QList<QPointer<QWebSocket>> sockets;
    for (const auto &console : m_consoles)
        sockets.append(console->socket);
    for (const auto &socket : sockets)
        if (socket)
            socket->close(QWebSocketProtocol::CloseCode(code), reason);
}

QList<QJsonObject> FakeConsoleDaemon::received(const QString &event) const {
    QList<QJsonObject> out;
    for (const auto &f : m_received)
        if (f.value(QStringLiteral("event")).toString() == event)
            out.append(f);
    return out;
}

int FakeConsoleDaemon::connectionCount() const {
    int count = 0;
    for (const auto &console : m_consoles)
        if (console->socket && console->socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    return count;
}

int FakeConsoleDaemon::authenticatedCount() const {
    int count = 0;
    for (const auto &console : m_consoles)
        if (console->authenticated && console->socket && console->socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    return count;
}

void FakeConsoleDaemon::onNewConnection() {
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        auto console = std::make_unique<Console>();
        console->socket = socket;
        console->warning = std::make_unique<QTimer>();
        console->warning->setSingleShot(true);
        console->expiry = std::make_unique<QTimer>();
        console->expiry->setSingleShot(true);
        Console *raw = console.get();
        connect(console->warning.get(), &QTimer::timeout, this,
                [this, raw] { sendTo(raw, frame(QStringLiteral("token expiring"), {})); });
        connect(console->expiry.get(), &QTimer::timeout, this, [this, raw] {
            sendTo(raw, frame(QStringLiteral("token expired"), {}));
            if (raw->socket)
                raw->socket->close(QWebSocketProtocol::CloseCode(kTokenClose), QStringLiteral("token expired"));
        });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, raw](const QString &text) { onText(raw, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, raw] {
            for (auto it = m_consoles.begin(); it != m_consoles.end(); ++it) {
                if (it->get() == raw) {
                    if (raw->socket)
                        raw->socket->deleteLater();
                    m_consoles.erase(it);
                    break;
                }
            }
        });
        m_consoles.push_back(std::move(console));
    }
}

void FakeConsoleDaemon::onText(Console *console, const QString &text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    m_received.append(object);
    if (m_received.size() > kRecordLimit)
        m_received.removeFirst();
    emit frameReceived(object);
    if (!m_simulation)
        return;
    const QString event = object.value(QStringLiteral("event")).toString();
    const QJsonArray args = object.value(QStringLiteral("args")).toArray();
    const QJsonValue first = args.isEmpty() ? QJsonValue() : args.first();
    if (event == QLatin1String("auth")) {
        onAuth(console, first.toString());
        return;
    }
    if (!console->authenticated)
        return;
    if (event == QLatin1String("set state")) {
        onSetState(first.toString());
    } else if (event == QLatin1String("send stats")) {
        sendStats(console);
    } else if (event == QLatin1String("send logs")) {
        for (const QString &line : std::as_const(m_recent))
            sendTo(console, frame(QStringLiteral("console output"), {line}));
    } else if (event == QLatin1String("send command")) {
        answerCommand(first.toString());
    }
}

void FakeConsoleDaemon::onAuth(Console *console, const QString &token) {
    const auto found = m_tokens.constFind(token);
    if (found == m_tokens.constEnd() || *found <= now()) {
        if (console->socket)
            console->socket->close(QWebSocketProtocol::CloseCode(kAuthClose), QStringLiteral("authentication failed"));
        return;
    }
    console->authenticated = true;
    armExpiry(console, *found - now());
    sendTo(console, frame(QStringLiteral("auth success"), {}));
    sendTo(console, frame(QStringLiteral("status"), {m_state}));
}

void FakeConsoleDaemon::armExpiry(Console *console, qint64 remainingMs) {
    const auto bounded = [](qint64 ms) { return int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())); };
    console->warning->start(bounded(remainingMs - m_tokenWarningMs));
    console->expiry->start(bounded(remainingMs));
}

void FakeConsoleDaemon::onSetState(const QString &action) {
    const quint64 generation = ++m_stepGeneration;
    auto whenCurrent = [this, generation](std::function<void()> step) {
        return [this, generation, step = std::move(step)] {
            if (generation == m_stepGeneration)
                step();
        };
    };
    auto start = [this, whenCurrent] {
        moveTo(QStringLiteral("starting"));
        later(m_timings.startMs, whenCurrent([this] {
                  moveTo(QStringLiteral("running"));
                  for (const QString &line : std::as_const(m_startupLines))
                      consoleLine(line);
              }));
    };
    if (action == QLatin1String("start") && m_state == QLatin1String("offline")) {
        start();
    } else if (action == QLatin1String("stop") &&
               (m_state == QLatin1String("running") || m_state == QLatin1String("starting"))) {
        moveTo(QStringLiteral("stopping"));
        later(m_timings.stopMs, whenCurrent([this] { moveTo(QStringLiteral("offline")); }));
    } else if (action == QLatin1String("restart") && m_state == QLatin1String("offline")) {
        start();
    } else if (action == QLatin1String("restart") &&
               (m_state == QLatin1String("running") || m_state == QLatin1String("starting"))) {
        moveTo(QStringLiteral("stopping"));
        later(m_timings.stopMs, whenCurrent([this, start] {
                  moveTo(QStringLiteral("offline"));
                  start();
              }));
    } else if (action == QLatin1String("kill") && m_state != QLatin1String("offline")) {
        moveTo(QStringLiteral("offline"));
    }
}

void FakeConsoleDaemon::later(int ms, std::function<void()> step) { QTimer::singleShot(ms, this, std::move(step)); }

void FakeConsoleDaemon::moveTo(const QString &state) {
    const bool changed = state != m_state;
    m_state = state;
    if (state == QLatin1String("running")) {
        m_runningSince = now();
        if (m_timings.outputIntervalMs > 0 && m_simulation)
            m_outputTimer.start(m_timings.outputIntervalMs);
    } else {
        m_outputTimer.stop();
    }
    broadcast(QStringLiteral("status"), {state});
    if (changed)
        emit stateChanged(state);
}

void FakeConsoleDaemon::broadcast(const QString &event, const QJsonArray &args) {
    const QString text = frame(event, args);
    for (const auto &console : m_consoles)
        if (console->authenticated)
            sendTo(console.get(), text);
}

void FakeConsoleDaemon::sendTo(Console *console, const QString &text) {
    if (console->socket && console->socket->state() == QAbstractSocket::ConnectedState)
        console->socket->sendTextMessage(text);
}

void FakeConsoleDaemon::consoleLine(const QString &line) {
    remember(line);
    broadcast(QStringLiteral("console output"), {line});
}

void FakeConsoleDaemon::remember(const QString &line) {
    m_recent.append(line);
    if (m_recent.size() > kRecentLines)
        m_recent.removeFirst();
}

void FakeConsoleDaemon::outputTick() {
    ++m_tick;
    const QString colour = kColours.at(int(m_tick % kColours.size()));
    const QString text = kChatter.at(int(m_tick % kChatter.size()));
    const int seconds = int((now() / 1000) % 86400);
    const QString stamp = QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    consoleLine(colour + QStringLiteral("[") + stamp + QStringLiteral(" INFO]\033[0m ") + text);
}

void FakeConsoleDaemon::answerCommand(const QString &command) {
    consoleLine(QStringLiteral("\033[1;33m> \033[0m") + command);
    if (command.trimmed() == QLatin1String("help"))
        consoleLine(QStringLiteral("\033[36mCommands: help, list, say <text>, save-all, stop\033[0m"));
    else if (command.trimmed() == QLatin1String("list"))
        consoleLine(QStringLiteral("There are 2 of a max of 20 players online: Pebble_Fox, Lantern_Owl"));
    else
        consoleLine(QStringLiteral("\033[32mExecuted: %1\033[0m").arg(command));
}

QString FakeConsoleDaemon::statsText() const {
    const bool running = m_state == QLatin1String("running");
    const double phase = double(m_tick + now() / 100) / 7.0;
    QJsonObject stats{
        {QStringLiteral("memory_bytes"), running ? 900'000'000 + qint64(200'000'000 * (1 + qSin(phase))) : 0},
        {QStringLiteral("memory_limit_bytes"), qint64(4096) * 1024 * 1024},
        {QStringLiteral("cpu_absolute"), running ? 35.0 + 30.0 * qSin(phase * 1.3) : 0.0},
        {QStringLiteral("disk_bytes"), qint64(1'250'000'000) + m_tick * 4096},
        {QStringLiteral("uptime"), running ? now() - m_runningSince : 0},
        {QStringLiteral("state"), m_state},
    };
    if (m_networkInStats)
        stats.insert(QStringLiteral("network"),
                     QJsonObject{{QStringLiteral("rx_bytes"), m_rx}, {QStringLiteral("tx_bytes"), m_tx}});
    return QString::fromUtf8(QJsonDocument(stats).toJson(QJsonDocument::Compact));
}

void FakeConsoleDaemon::sendStats(Console *console) {
    if (m_state == QLatin1String("running")) {
        m_rx += 20'000 + QRandomGenerator::global()->bounded(30'000);
        m_tx += 50'000 + QRandomGenerator::global()->bounded(80'000);
    }
    sendTo(console, frame(QStringLiteral("stats"), {statsText()}));
}

void FakeConsoleDaemon::runInstall() {
    setState(QStringLiteral("offline"));
    broadcast(QStringLiteral("install started"), {});
    const QStringList steps = {
        QStringLiteral("Pulling runtime image"),
        QStringLiteral("Downloading server files (48 MB)"),
        QStringLiteral("Unpacking server files"),
        QStringLiteral("\033[32mInstallation finished\033[0m"),
    };
    int delay = 0;
    for (const QString &step : steps) {
        delay += m_timings.installStepMs;
        // Kept with the console's lines: a console that connects during or after the installation (the client
        // reconnects when it reloads its servers) is sent it with the rest.
        later(delay, [this, step] {
            remember(step);
            broadcast(QStringLiteral("install output"), {step});
        });
    }
    later(delay + m_timings.installStepMs, [this] {
        broadcast(QStringLiteral("install completed"), {});
        emit installFinished();
    });
}

void FakeConsoleDaemon::runRestore() {
    setState(QStringLiteral("offline"));
    broadcast(QStringLiteral("daemon message"), {QStringLiteral("(restoring) Restoring files from the backup...")});
    later(m_timings.restoreMs, [this] {
        broadcast(QStringLiteral("backup restore completed"), {});
        emit restoreFinished();
    });
}

} // namespace kivo::test
