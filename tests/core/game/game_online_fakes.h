#pragma once

#include "generous_waits.h"
#include "recording_fakes.h"

#include "platform/engine_programs.h"
#include "services/core_services.h"
#include "services/game/game_online_hooks.h"
#include "services/memory_secret_backend.h"
#include "utils/bounded_wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotimer.h>

namespace kivo::test {

// The window side of the play engine: counts the overlay's openings and closings and keeps the notices.
class FakeScreen : public GameOnlineScreen {
public:
    struct Notice {
        QString title;
        QString content;
        std::function<QCoro::Task<void>()> action;
    };
    bool isMounted() const override { return true; }
    void openLoading() override { ++opened; }
    void closeLoading() override { ++closed; }
    void showNotice(QString title, QString content, NoticeIcon, std::function<QCoro::Task<void>()> action) override {
        notices.append({title, content, action});
    }
    int opened = 0;
    int closed = 0;
    QList<Notice> notices;
};

// The stand-in is another process, which a loaded machine may start slowly: waits until its local port
// answers (or it is gone) rather than a fixed time. A function of its own, not a lambda coroutine: the frame
// keeps its own copy of the program, whatever becomes of the options.
inline QCoro::Task<void> waitForNodeStandIn(QString nodeProgram, int port) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWaitBoundMs) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        bool answered = probe.state() == QAbstractSocket::ConnectedState;
        if (!answered) {
            // Not QCoro's own timed wait: a connection and its time-out in one pass would resume this twice.
            auto connecting = waitForSignal(&probe, &QTcpSocket::connected, std::chrono::milliseconds(100));
            answered = co_await connecting;
        }
        if (answered)
            co_return;
        // A stand-in that ended (or never started as one) will not answer; give a slow exec its time first.
        if (clock.elapsed() > 1000 && platform::ProcessControl::system().processesOf(nodeProgram).isEmpty())
            co_return;
        auto pausing = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await pausing;
    }
}

// Core services whose play engine runs `nodeProgram` with its data under `folder`, with waits short enough
// for tests.
inline CoreServiceOptions fastEngineOptions(const QString &apiBaseUrl, const QString &webSocketUrl,
                                            const QString &folder, const QString &nodeProgram) {
    CoreServiceOptions options;
    options.apiBaseUrl = apiBaseUrl;
    options.webSocketUrl = webSocketUrl;
    options.preferencesFile = QDir(folder).filePath(QStringLiteral("prefs.ini"));
    options.secretBackend = std::make_unique<MemorySecretBackend>();
    options.appVersion = QStringLiteral("1.0.0");
    platform::EnginePaths paths;
    paths.assetFolder = QDir(folder).filePath(QStringLiteral("assets"));
    paths.nodeProgram = nodeProgram;
    paths.relayProgram = QDir(folder).filePath(QStringLiteral("assets/relay"));
    paths.dataFolder = QDir(folder).filePath(QStringLiteral("data"));
    options.enginePaths = paths;
    GameOnlineTimings timings;
    timings.latencyIntervalMs = 40;
    timings.nodeStartWaitMs = 500;
    timings.oldNodeStopWaitMs = 100;
    timings.leaveWaitMs = 100;
    // The node stand-in is another process, which a loaded machine may start slowly; a test of this deadline
    // sets its own.
    timings.addressDeadlineMs = 30000;
    timings.addressPollMs = 50;
    timings.relayStartWaitMs = 10;
    timings.noticeDelayMs = 10;
    options.gameOnline.timings = timings;
    options.gameOnline.nodeStartWait = [nodeProgram](int port) { return waitForNodeStandIn(nodeProgram, port); };
    return options;
}

} // namespace kivo::test
