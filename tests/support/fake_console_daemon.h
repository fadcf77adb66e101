#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class QWebSocket;
class QWebSocketServer;

namespace kivo::test {

// The console daemon of one rented game server on a loopback WebSocket. It checks the tokens it
// issued, runs a small simulated game server (power states, coloured console output, statistics,
// installation and restore events) and lets tests script frames, read what the client sent and
// close connections. Frames in both directions are {"event": ..., "args": [...]}.
class FakeConsoleDaemon : public QObject {
    Q_OBJECT
public:
    struct Timings {
        int startMs = 1500;          // "starting" until "running"
        int stopMs = 3000;           // "stopping" until "offline"
        int statsIntervalMs = 1000;  // "stats" to every authenticated console; 0: only on "send stats"
        int outputIntervalMs = 1500; // a console line while running; 0: none
        int installStepMs = 400;     // between install events
        int restoreMs = 2000;        // from "(restoring)" to "backup restore completed"
    };

    explicit FakeConsoleDaemon(QObject *parent = nullptr);
    ~FakeConsoleDaemon() override;

    // Listens on 127.0.0.1 at a free port.
    bool listen();
    QString url() const; // ws://127.0.0.1:port

    // A token the daemon accepts on "auth" for `lifetimeMs`; an unknown or expired token closes the connection.
    QString issueToken(int lifetimeMs);
    // "token expiring" goes out this long before a console's token expires.
    void setTokenWarningMs(int ms);
    // Announces the expiry to every authenticated console now; a console not renewed within the
    // warning time is closed.
    void announceTokenExpiryNow();

    void setTimings(Timings timings);
    Timings timings() const { return m_timings; }

    // The simulated game server: "offline", "starting", "running" or "stopping". Setting it
    // announces the new state to the authenticated consoles.
    void setState(const QString &state);
    QString state() const { return m_state; }
    void setStartupLines(QStringList lines) { m_startupLines = std::move(lines); }
    void setNetworkInStats(bool on) { m_networkInStats = on; }
    // "install started", install output lines, "install completed".
    void runInstall();
    // "daemon message" with "(restoring)", then "backup restore completed"; the server ends offline.
    void runRestore();

    // Off: the daemon answers nothing on its own (no auth, no state changes, no output, no
    // statistics); only what the test sends goes out. Frames are still recorded.
    void setSimulation(bool on);
    void sendEvent(const QString &event, const QJsonArray &args = {});
    void sendRaw(const QString &text);
    void closeConnections(quint16 code = 1000, const QString &reason = {});

    // Every frame received that decoded as a JSON object, oldest first (the latest kRecordLimit).
    static constexpr int kRecordLimit = 1000;
    QList<QJsonObject> received() const { return m_received; }
    QList<QJsonObject> received(const QString &event) const;
    void clearReceived() { m_received.clear(); }
    // Open connections, authenticated or not.
    int connectionCount() const;
    int authenticatedCount() const;

    static QString frame(const QString &event, const QJsonArray &args);

signals:
    void frameReceived(const QJsonObject &frame);
    void stateChanged(const QString &state);
    void installFinished();
    void restoreFinished();

private:
    struct Console {
        QPointer<QWebSocket> socket;
        bool authenticated = false;
        std::unique_ptr<QTimer> warning;
        std::unique_ptr<QTimer> expiry;
    };

    void onNewConnection();
    void onText(Console *console, const QString &text);
    void onAuth(Console *console, const QString &token);
    void onSetState(const QString &action);
    void sendTo(Console *console, const QString &text);
    void broadcast(const QString &event, const QJsonArray &args);
    void moveTo(const QString &state);
    // Kept for "send logs".
    void remember(const QString &line);
    void consoleLine(const QString &line);
    void sendStats(Console *console);
    QString statsText() const;
    void answerCommand(const QString &command);
    void outputTick();
    void later(int ms, std::function<void()> step);
    void armExpiry(Console *console, qint64 remainingMs);
    qint64 now() const { return m_clock.elapsed(); }

    QWebSocketServer *m_server = nullptr;
    std::vector<std::unique_ptr<Console>> m_consoles;
    QHash<QString, qint64> m_tokens; // token -> expiry on m_clock
    QElapsedTimer m_clock;
    int m_tokenWarningMs = 60000;
    Timings m_timings;
    bool m_simulation = true;
    QString m_state = QStringLiteral("offline");
    QStringList m_startupLines;
    QStringList m_recent;
    bool m_networkInStats = true;
    QTimer m_statsTimer;
    QTimer m_outputTimer;
    // Pending simulated steps; a newer power action drops them.
    quint64 m_stepGeneration = 0;
    qint64 m_runningSince = 0;
    qint64 m_tick = 0;
    qint64 m_rx = 0;
    qint64 m_tx = 0;
    QList<QJsonObject> m_received;
};

} // namespace kivo::test
