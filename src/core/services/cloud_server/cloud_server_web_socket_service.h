#pragma once

#include "models/cloud/cloud_server.h"
#include "models/cloud/websocket_info.h"
#include "utils/request_generation.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace kivo {

class ApiService;
class CloudServerConsoleAttempt;

// The single owner of the user's rented servers while the cloud-server pages are open: the records by id,
// one console WebSocket per server to the daemon that runs it, the daemon's events turned into live state
// and console lines, statistics every 10 seconds, token renewal, and the console commands and power actions.
// Everything runs on the UI thread; no operation reports a failure to its caller.
class CloudServerWebSocketService : public QObject {
    Q_OBJECT
public:
    static constexpr int kStatsIntervalMs = 10000;

    explicit CloudServerWebSocketService(ApiService &api, QObject *parent = nullptr);
    ~CloudServerWebSocketService() override;

    void setStatsIntervalMs(int ms) { m_statsIntervalMs = ms; }
    // Where console tickets come from; by default ServersApi::getWebsocket.
    using TicketSource = std::function<QCoro::Task<cloud::WebsocketInfo>(QString serverId)>;
    void setTicketSource(TicketSource source) { m_ticketSource = std::move(source); }

    // Closes every console, replaces the records (a repeated id keeps its first place and takes the later
    // record) and starts one connection pass without waiting for it. A newer list stops an older pass.
    void setServers(const QList<cloud::CloudServerPtr> &servers);
    // The live records in list order.
    QList<cloud::CloudServerPtr> servers() const;
    cloud::CloudServerPtr getServerById(const QString &id) const;

    // Opens the server's console with a ticket; completes once the authentication is under way (it goes out
    // as soon as the connection is open), not when it succeeds.
    QCoro::Task<> connect(QString serverId, cloud::WebsocketInfo info);
    // Closes the server's consoles, also one still waiting for "auth success"; the record keeps its state.
    void disconnect(const QString &serverId);
    void disconnectAll();
    // Asks for a new ticket and authenticates again on the open console.
    QCoro::Task<> refreshToken(QString serverId);
    void sendAuth(const QString &serverId, const QString &token);

    void sendCommand(const QString &serverId, const QString &command);
    void startServer(const QString &serverId);
    void stopServer(const QString &serverId);
    void restartServer(const QString &serverId);
    void killServer(const QString &serverId);

    // {"event":...,"args":[...]} without spaces, "event" first.
    static QString frame(const QString &event, const QJsonArray &args);

signals:
    // A record's live state changed.
    void serverUpdated(const QString &serverId);
    // Every decoded message of an authenticated console, before it is handled.
    void consoleEvent(const QString &serverId, const QJsonObject &message);

private:
    friend class CloudServerConsoleAttempt;

    QCoro::Task<> connectAll(quint64 generation);
    QCoro::Task<std::optional<cloud::WebsocketInfo>> websocketInfo(QString serverId);
    void startStatsTimer();
    void sendStatsRequests();
    void notify(const QString &serverId) { emit serverUpdated(serverId); }
    // The record's current console, when it has seen "auth success" and is still the record's.
    CloudServerConsoleAttempt *channel(const QString &serverId) const;
    bool sendMessage(const QString &serverId, const QString &text);
    void sendPowerAction(const QString &serverId, const QString &action, const QStringList &requiredStatus);
    void failCreation(const cloud::CloudServerPtr &record, const QString &error);

    // Called by the attempts.
    bool isCurrent(const CloudServerConsoleAttempt *attempt) const;
    void onAuthenticated(CloudServerConsoleAttempt *attempt, const QJsonObject &message);
    void onMessage(CloudServerConsoleAttempt *attempt, const QJsonObject &message);
    void onFailure(CloudServerConsoleAttempt *attempt, const QString &error);
    void onEnd(CloudServerConsoleAttempt *attempt, bool closedByDaemon, const QString &closeText);
    void forget(CloudServerConsoleAttempt *attempt);

    void handleServerEvent(const QJsonObject &message, const cloud::CloudServerPtr &record, const QString &id);

    ApiService &m_api;
    std::vector<QString> m_order;
    QHash<QString, cloud::CloudServerPtr> m_records;
    // Every console still open or opening, and the one each server id currently uses.
    std::vector<std::unique_ptr<CloudServerConsoleAttempt>> m_attempts;
    QHash<QString, CloudServerConsoleAttempt *> m_current;
    TicketSource m_ticketSource;
    RequestGeneration m_passes;
    QTimer m_statsTimer;
    int m_statsIntervalMs = kStatsIntervalMs;
};

} // namespace kivo
