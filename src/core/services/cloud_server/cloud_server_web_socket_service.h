#pragma once

#include "models/cloud/cloud_server.h"
#include "models/cloud/websocket_info.h"
#include "services/cloud_server/cloud_server_store.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <span>
#include <vector>

namespace kivo {

class ApiService;
class CloudServerConsoleAttempt;

// The console connection of the user's rented servers: one console WebSocket per server listed in the
// CloudServerStore to the daemon that runs it, the daemon's events turned into live state and console lines
// (written through the store, which notifies), statistics every 10 seconds, token renewal, and the console
// commands and power actions. It holds the sockets, not the servers. Everything runs on the UI thread; no
// operation reports a failure to its caller.
class CloudServerWebSocketService : public QObject {
    Q_OBJECT
public:
    static constexpr int kStatsIntervalMs = 10000;

    CloudServerWebSocketService(ApiService &api, CloudServerStore &store, QObject *parent = nullptr);
    ~CloudServerWebSocketService() override;

    void setStatsIntervalMs(int ms) { m_statsIntervalMs = ms; }
    // Where console tickets come from; by default ServersApi::getWebsocket.
    using TicketSource = std::function<QCoro::Task<cloud::WebsocketInfo>(QString serverId)>;
    void setTicketSource(TicketSource source) { m_ticketSource = std::move(source); }
    // At most this many queued console reports per turn of the event loop, on top of the time slice; none: no
    // count limit; 0 holds them until the budget changes. Lets tests decide when reports are handled.
    void setReportsPerTurn(std::optional<int> reports);
    // For tests: the consoles not yet gone, and the reports waiting in their queues (frames not read yet too).
    int consoleAttemptCount() const { return int(m_attempts.size()); }
    qsizetype pendingConsoleReports() const;
    // For tests: the frames that arrived and wait to be read.
    qsizetype unreadConsoleFrames() const;
    // For tests: the frames being read on a worker thread.
    qsizetype consoleFramesReadAside() const;
    // For tests: the most console lines one console's queue has held at once.
    qsizetype pendingOutputHighWater() const { return m_pendingOutputHighWater; }
    // For tests: the most reports of any kind one console's queue has held at once.
    qsizetype pendingReportsHighWater() const { return m_pendingReportsHighWater; }

    // The store's new list (CloudServerStore::setServers comes here): a listed server whose console is
    // authenticated keeps its console, whose live state and terminal stay with the new record; every other
    // console closes. The store takes the list, then one connection pass starts without waiting for it; a
    // newer list stops an older pass.
    void setServers(const QList<cloud::CloudServerPtr> &servers);

    // Opens the server's console with a ticket; completes once the authentication is under way (it goes out
    // as soon as the connection is open), not when it succeeds.
    QCoro::Task<> connect(QString serverId, cloud::WebsocketInfo info);
    // Closes the server's consoles, also one still waiting for "auth success"; the record keeps its state.
    void disconnect(const QString &serverId);
    void disconnectAll();
    // Asks for a new ticket and authenticates again on the open console.
    QCoro::Task<> refreshToken(QString serverId);
    void sendAuth(const QString &serverId, const QString &token);

    // Whether the command went out: only on an authenticated console.
    bool sendCommand(const QString &serverId, const QString &command);
    void startServer(const QString &serverId);
    void stopServer(const QString &serverId);
    void restartServer(const QString &serverId);
    void killServer(const QString &serverId);

    // Applies one decoded event of an authenticated console to the listed server `serverId`, as its console
    // does; for the fuzz target of the console's events and for tests.
    void applyConsoleEvent(const QJsonObject &message, const QString &serverId) {
        handleServerEvent(message, serverId);
    }

    // {"event":...,"args":[...]} without spaces, "event" first.
    static QString frame(const QString &event, const QJsonArray &args);

signals:
    // Every decoded message of an authenticated console, before it is handled; console output only once its line
    // was written to the terminal (the message as the JSON reader reads it).
    void consoleEvent(const QString &serverId, const QJsonObject &message);

private:
    friend class CloudServerConsoleAttempt;

    QCoro::Task<> connectAll(quint64 generation);
    QCoro::Task<std::optional<cloud::WebsocketInfo>> websocketInfo(QString serverId);
    void startStatsTimer();
    void sendStatsRequests();
    // The record's current console, when it has seen "auth success" and is still the record's.
    CloudServerConsoleAttempt *channel(const QString &serverId) const;
    bool sendMessage(const QString &serverId, const QString &text);
    void sendPowerAction(const QString &serverId, const QString &action, const QStringList &requiredStatus);
    void failCreation(const cloud::CloudServerPtr &record, const QString &error);

    // Called by the attempts.
    bool isCurrent(const CloudServerConsoleAttempt *attempt) const;
    static bool stillListening(const QPointer<CloudServerWebSocketService> &self,
                               const CloudServerConsoleAttempt *attempt);
    void onAuthenticated(CloudServerConsoleAttempt *attempt, const QJsonObject &message);
    void onMessage(CloudServerConsoleAttempt *attempt, const QJsonObject &message);
    // Tells the listeners of a console line written; false when one of them ended the console.
    bool onLineWritten(CloudServerConsoleAttempt *attempt, const QJsonObject &message);
    void onFailure(CloudServerConsoleAttempt *attempt, const QString &error);
    void onEnd(CloudServerConsoleAttempt *attempt, bool closedByDaemon, const QString &closeText);
    void forget(CloudServerConsoleAttempt *attempt);
    // One slice a turn for the consoles together: twenty busy consoles must not take twenty slices in a row.
    void scheduleConsoleDrain(CloudServerConsoleAttempt *attempt);
    void drainConsoles();

    void handleServerEvent(const QJsonObject &message, const QString &id);
    void setRunningStatus(const QString &serverId, const std::optional<QString> &status);
    cloud::CloudServerPtr getServerById(const QString &id) const { return m_store.record(id); }
    void writeConsoleOutput(const QString &id, const QString &line);
    // Console output lines, empty ones already left out.
    void writeConsoleLines(const QString &id, std::span<const QString> lines) { m_store.writeConsoleLines(id, lines); }
    void writeConsolePiece(const QString &id, QStringView piece, bool startsLine, bool endsLine) {
        m_store.writeConsolePiece(id, piece, startsLine, endsLine);
    }

    ApiService &m_api;
    CloudServerStore &m_store;
    // Every console still open or opening, and the one each server id currently uses.
    std::vector<std::unique_ptr<CloudServerConsoleAttempt>> m_attempts;
    QHash<QString, CloudServerConsoleAttempt *> m_current;
    TicketSource m_ticketSource;
    RequestGeneration m_passes;
    QTimer m_statsTimer;
    int m_statsIntervalMs = kStatsIntervalMs;
    std::optional<int> m_reportsPerTurn;
    // Consoles with work waiting, in the order their turns come.
    std::deque<QPointer<CloudServerConsoleAttempt>> m_drainQueue;
    bool m_drainPosted = false;
    qsizetype m_pendingOutputHighWater = 0;
    qsizetype m_pendingReportsHighWater = 0;
    TaskScope m_tasks;
};

} // namespace kivo
