#include "cloud_consoles.h"

#include "closing_listener.h"
#include "cloud_demo_ids.h"
#include "fake_console_daemon.h"

#include <QTimer>
#include <QUuid>

using kivo::test::ClosingListener;
using kivo::test::FakeConsoleDaemon;

namespace kivo::dev::cloud {

namespace {

QStringList startupLinesOf(int nestId) {
    switch (nestId) {
    case kTerraNest:
        return {QStringLiteral("Terra Server v1.4.4.9"), QStringLiteral("Loading world: 星落之地"),
                QStringLiteral("Resetting game objects 100%"), QStringLiteral("\033[32mServer started\033[0m"),
                QStringLiteral("Listening on port 7777")};
    case kWildNest:
        return {QStringLiteral("[Wild] Dedicated server booting"), QStringLiteral("[Wild] Loading map: 北境雪原"),
                QStringLiteral("[Wild] Steam networking initialised"),
                QStringLiteral("\033[32m[Wild] Server is ready for players\033[0m")};
    default:
        return {QStringLiteral("[Server thread/INFO]: Starting block world server version 1.21.1"),
                QStringLiteral("[Server thread/INFO]: Loading properties"),
                QStringLiteral("[Server thread/INFO]: Preparing level \"world\""),
                // A window title (ignored), a progress line redrawn in place by a cursor move and an erase.
                QStringLiteral("\033]0;block world server\007[Server thread/INFO]: Preparing spawn area: 0%\r"
                               "\033[2K\033[1G[Server thread/INFO]: Preparing spawn area: 100%"),
                QStringLiteral("\033[1;33m[Server thread/WARN]: 视距较大，可能占用更多内存\033[0m"),
                QStringLiteral("\033[1;31m[Server thread/ERROR]: Could not load plugin \"old-map.jar\"\033[0m"),
                QStringLiteral("\033[38;5;208m[Chat]\033[0m \033[38;2;120;200;255m小蓝\033[0m: 晚上好"),
                QStringLiteral("\033[32m[Server thread/INFO]: Done (4.213s)! For help, type \"help\"\033[0m")};
    }
}

} // namespace

CloudConsoles::CloudConsoles(CloudServerStore &store, QObject *parent) : QObject(parent), m_store(store) {}

CloudConsoles::~CloudConsoles() = default;

void CloudConsoles::open(RentedServer &server) {
    if (server.unreachable) {
        m_closedAddresses.insert(server.id, closingAddress());
        return;
    }
    const CloudTimings &t = m_store.timings();
    auto *daemon = new FakeConsoleDaemon(this);
    daemon->setTimings({t.startMs, t.stopMs, t.statsIntervalMs, t.outputIntervalMs, t.installStepMs, t.restoreMs});
    daemon->setTokenWarningMs(t.tokenWarningMs);
    daemon->setStartupLines(startupLinesOf(server.nestId));
    if (!daemon->listen())
        qWarning("kivo-devserver: the console of %s cannot listen", qPrintable(server.id));
    daemon->setState(server.initialPowerState);
    m_daemons.insert(server.id, daemon);
}

QString CloudConsoles::closingAddress() {
    if (!m_closingListener) {
        m_closingListener = new ClosingListener(this);
        if (!m_closingListener->listen())
            qWarning("kivo-devserver: the unreachable consoles cannot listen");
    }
    return m_closingListener->isListening() ? m_closingListener->url() : QStringLiteral("ws://127.0.0.1:1");
}

CloudConsoles::Ticket CloudConsoles::ticket(const RentedServer &server) {
    if (FakeConsoleDaemon *daemon = daemonOf(server.id))
        return {daemon->url(), daemon->issueToken(m_store.timings().tokenLifetimeMs)};
    // Nothing listens there, so the token is never checked.
    return {m_closedAddresses.value(server.id, QStringLiteral("ws://127.0.0.1:1")),
            QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex())};
}

CloudConsoles::Ticket CloudConsoles::unreachableTicket() {
    return {closingAddress(), QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex())};
}

void CloudConsoles::install(RentedServer &server, InstallStart start) {
    server.installing = true;
    FakeConsoleDaemon *daemon = daemonOf(server.id);
    if (!daemon) {
        finishInstall(server.id);
        return;
    }
    const QString serverId = server.id;
    if (start == InstallStart::Now || daemon->authenticatedCount() > 0) {
        runInstall(serverId);
        return;
    }
    // Whichever comes first: a console that authenticated, or the time without one.
    auto *wait = new QTimer(this);
    wait->setSingleShot(true);
    auto begin = [this, wait, serverId, started = std::make_shared<bool>(false)] {
        if (std::exchange(*started, true))
            return;
        wait->deleteLater();
        runInstall(serverId);
    };
    connect(wait, &QTimer::timeout, this, begin);
    // Queued: the daemon reports the "auth" frame before it has checked the token.
    connect(
        daemon, &FakeConsoleDaemon::frameReceived, wait,
        [daemon, begin](const QJsonObject &frame) {
            if (frame.value(QStringLiteral("event")).toString() == QLatin1String("auth") &&
                daemon->authenticatedCount() > 0)
                begin();
        },
        Qt::QueuedConnection);
    wait->start(m_store.timings().unwatchedInstallMs);
}

void CloudConsoles::runInstall(const QString &serverId) {
    FakeConsoleDaemon *daemon = daemonOf(serverId);
    if (!daemon)
        return;
    connect(
        daemon, &FakeConsoleDaemon::installFinished, this, [this, serverId] { finishInstall(serverId); },
        Qt::SingleShotConnection);
    daemon->runInstall();
}

void CloudConsoles::installSlowly(RentedServer &server) {
    server.installing = true;
    FakeConsoleDaemon *daemon = daemonOf(server.id);
    if (!daemon)
        return;
    const CloudTimings &t = m_store.timings();
    auto *lines = new QTimer(this);
    auto step = std::make_shared<int>(0);
    connect(lines, &QTimer::timeout, this, [this, lines, step, total = t.demoInstallLines, serverId = server.id] {
        FakeConsoleDaemon *daemon = daemonOf(serverId);
        ++*step;
        if (daemon && *step <= total) {
            daemon->sendEvent(QStringLiteral("install output"),
                              {QStringLiteral("Downloading game files (%1/%2)").arg(*step).arg(total)});
            return;
        }
        lines->deleteLater();
        if (daemon)
            daemon->sendEvent(QStringLiteral("install completed"));
        finishInstall(serverId);
    });
    lines->start(t.installLineMs);
}

void CloudConsoles::finishInstall(const QString &serverId) {
    if (RentedServer *server = m_store.find(serverId))
        server->installing = false;
}

void CloudConsoles::restore(RentedServer &server) {
    server.restoring = true;
    const QString serverId = server.id;
    auto done = [this, serverId] {
        if (RentedServer *restored = m_store.find(serverId))
            restored->restoring = false;
    };
    FakeConsoleDaemon *daemon = daemonOf(serverId);
    if (!daemon) {
        done();
        return;
    }
    connect(daemon, &FakeConsoleDaemon::restoreFinished, this, done, Qt::SingleShotConnection);
    daemon->runRestore();
}

int CloudConsoles::closeConsoles(const QString &serverId, quint16 code, const QString &reason) {
    FakeConsoleDaemon *daemon = daemonOf(serverId);
    if (!daemon)
        return -1;
    const int count = daemon->connectionCount();
    daemon->closeConnections(code, reason);
    return count;
}

int CloudConsoles::sendMalformedFrame(const QString &serverId) {
    FakeConsoleDaemon *daemon = daemonOf(serverId);
    if (!daemon)
        return -1;
    daemon->sendRaw(QStringLiteral("{\"event\":\"console output\",\"args\":[\"unterminated"));
    return daemon->connectionCount();
}

int CloudConsoles::sendOutput(const QString &serverId, const QString &text) {
    FakeConsoleDaemon *daemon = daemonOf(serverId);
    if (!daemon)
        return -1;
    daemon->sendEvent(QStringLiteral("console output"), {text});
    return daemon->authenticatedCount();
}

int CloudConsoles::announceTokenExpiry(const QString &serverId) {
    FakeConsoleDaemon *daemon = daemonOf(serverId);
    if (!daemon)
        return -1;
    daemon->announceTokenExpiryNow();
    return daemon->authenticatedCount();
}

FakeConsoleDaemon *CloudConsoles::daemonOf(const QString &serverId) const { return m_daemons.value(serverId); }

} // namespace kivo::dev::cloud
