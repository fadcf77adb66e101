#pragma once

#include "models/cloud/cloud_server.h"
#include "models/cloud/websocket_info.h"
#include "services/cloud_server/cloud_console_demand.h"
#include "services/cloud_server/cloud_server_store.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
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

// The console connection of the user's rented servers: console WebSockets to the daemons that run them, the
// daemons' events turned into live state and console lines (written through the store, which notifies), statistics
// every 10 seconds, token renewal, and the console commands and power actions. It holds the sockets, not the servers.
// A short list has every listed server's console open; of a longer one only the servers something shows (a card,
// the server's pages), a few opened at once and no more kept open than a bound. A console that fails (no ticket, no
// connection, lost or gone quiet) is opened again after a wait that grows with each failure in a row; a failure
// that repeats the last one is neither logged nor written again. Everything runs on the UI thread; no operation
// reports a failure to its caller.
class CloudServerWebSocketService : public QObject {
    Q_OBJECT
public:
    static constexpr int kStatsIntervalMs = 10000;
    // Consoles kept open at most; past this, those of the servers shown least recently close (wanted ones stay).
    static constexpr int kMaxOpenConsoles = 48;
    // A list this long or shorter has every listed server's console open; a longer one those of the servers shown.
    static constexpr int kOpenEveryConsoleUpTo = kMaxOpenConsoles;
    // Tickets asked for at once. A console waiting for "auth success" holds up no other.
    static constexpr int kMaxTicketsAtOnce = 4;
    using RetryPolicy = CloudConsoleDemand::RetryPolicy;

    CloudServerWebSocketService(ApiService &api, CloudServerStore &store, QObject *parent = nullptr);
    ~CloudServerWebSocketService() override;

    void setStatsIntervalMs(int ms) { m_statsIntervalMs = ms; }
    // A console that hears nothing for three of these intervals (a ping goes out after one) counts as lost; the
    // daemon answers the statistics asked for every kStatsIntervalMs. For consoles opened after the call.
    void setKeepAliveMs(int ms) { m_keepAliveMs = ms; }
    void setRetryPolicy(RetryPolicy policy) { m_demand.setRetryPolicy(policy); }
    // Where console tickets come from; by default ServersApi::getWebsocket.
    using TicketSource = std::function<QCoro::Task<cloud::WebsocketInfo>(QString serverId)>;
    void setTicketSource(TicketSource source) { m_ticketSource = std::move(source); }
    // At most this many queued console reports per turn of the event loop, on top of the time slice; none: no
    // count limit; 0 holds them until the budget changes. Lets tests decide when reports are handled.
    void setReportsPerTurn(std::optional<int> reports);
    // `viewer` (a server's card, the server's pages) shows the server `serverId`, or none with an empty id: its
    // console is opened. Until the viewer shows another one, none, or is destroyed.
    void show(const QObject *viewer, const QString &serverId) { m_demand.show(viewer, serverId); }
    bool isShown(const QString &serverId) const { return m_demand.isShown(serverId); }
    // For tests: the tickets being asked for.
    int ticketsAsked() const { return int(m_asking.size()); }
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
    // console closes. The store takes the list, then the wanted consoles start opening; a console waiting to be
    // opened again after a failure keeps its wait. Tickets asked for the list before are not used.
    void setServers(const QList<cloud::CloudServerPtr> &servers);

    // Opens the server's console with a ticket; completes once the authentication is under way (it goes out
    // as soon as the connection is open), not when it succeeds.
    QCoro::Task<> connect(QString serverId, cloud::WebsocketInfo info);
    // Closes the server's consoles, also one still waiting for "auth success"; the record keeps its state. Neither
    // opens again before a new list.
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

    struct Ticket {
        std::optional<cloud::WebsocketInfo> info;
        QString error;
    };

    // Opens what is wanted and may open now, and closes the open consoles past the bound.
    void pump();
    void pumpOnce();
    void schedulePump();
    QStringList wantedServers() const;
    bool isWanted(const QString &serverId) const;
    void closeSurplus();
    QCoro::Task<> openConsole(QString serverId, quint64 list);
    QCoro::Task<Ticket> websocketTicket(QString serverId);
    // Debug output of a failure of the server's console, once until that console signs in again.
    void logFailure(const QString &serverId, const QString &line);
    // The red line of a failure on the server's console, when the server is wanted.
    void writeFailureLine(const QString &serverId, const QString &line);
    void startStatsTimer();
    void sendStatsRequests();
    // The record's current console, when it has seen "auth success" and is still the record's.
    CloudServerConsoleAttempt *channel(const QString &serverId) const;
    bool sendMessage(const QString &serverId, const QString &text);
    void sendPowerAction(const QString &serverId, const QString &action, const QStringList &requiredStatus);
    void failCreation(const cloud::CloudServerPtr &record, const QString &error);
    // Closes the server's console without holding it: it opens again once wanted.
    void closeConsole(const QString &serverId);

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
    // One generation per list: tickets asked for an older list are not used.
    RequestGeneration m_passes;
    QTimer m_statsTimer;
    int m_statsIntervalMs = kStatsIntervalMs;
    int m_keepAliveMs = kStatsIntervalMs;
    CloudConsoleDemand m_demand;
    // The servers whose ticket is being asked for, and those disconnect() closed until a new list.
    QSet<QString> m_asking;
    QSet<QString> m_heldByClient;
    // disconnectAll(): nothing opens before a new list.
    bool m_held = false;
    bool m_pumping = false;
    bool m_pumpAgain = false;
    bool m_pumpPosted = false;
    std::optional<int> m_reportsPerTurn;
    // Consoles with work waiting, in the order their turns come.
    std::deque<QPointer<CloudServerConsoleAttempt>> m_drainQueue;
    bool m_drainPosted = false;
    qsizetype m_pendingOutputHighWater = 0;
    qsizetype m_pendingReportsHighWater = 0;
    TaskScope m_tasks;
};

} // namespace kivo
