#pragma once

#include "models/cloud/cloud_server.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QUrl>

namespace kivo {

class CloudServerWebSocketService;
class WebSocketConnection;

// One console connection of one server, from opening to its end. What the connection reports is queued and
// handed to the service in arrival order in later turns of the event loop, a slice at a time, so a burst
// of console output never holds the UI thread for long. After the client's own close nothing more reaches
// the service.
class CloudServerConsoleAttempt : public QObject {
    Q_OBJECT
public:
    // How long one turn of the event loop may spend on queued frames.
    static constexpr int kSliceMs = 8;

    CloudServerConsoleAttempt(CloudServerWebSocketService &service, QString serverId, cloud::CloudServerPtr record);
    ~CloudServerConsoleAttempt() override;

    // Connects without subprotocols and sends the "auth" frame with `token` once the connection is open.
    void open(const QUrl &url, const QString &token);
    // A text frame; false while the connection is not open.
    bool send(const QString &text);
    // The client's own close (code 1000); later reports are dropped.
    void close();

    const QString &serverId() const { return m_serverId; }
    const cloud::CloudServerPtr &record() const { return m_record; }
    bool isAuthenticated() const { return m_authenticated; }
    bool isClosedByClient() const { return m_closedByClient; }

private:
    enum class Kind { Frame, Error, End };
    struct Report {
        Kind kind;
        QString text;
    };

    void enqueue(Kind kind, const QString &text);
    void drain();
    void handleFrame(const QString &text);
    QString closeText() const;

    CloudServerWebSocketService &m_service;
    QString m_serverId;
    cloud::CloudServerPtr m_record;
    WebSocketConnection *m_connection = nullptr;
    QString m_authFrame;
    QQueue<Report> m_reports;
    bool m_drainScheduled = false;
    bool m_authenticated = false;
    bool m_closedByClient = false;
    bool m_failed = false;
};

} // namespace kivo
