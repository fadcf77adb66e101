#include "services/cloud_server/cloud_server_console_attempt.h"

#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "services/websocket_connection.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QTimer>

namespace kivo {

CloudServerConsoleAttempt::CloudServerConsoleAttempt(CloudServerWebSocketService &service, QString serverId,
                                                     cloud::CloudServerPtr record)
    : m_service(service), m_serverId(std::move(serverId)), m_record(std::move(record)),
      m_connection(new WebSocketConnection(this)) {
    QObject::connect(m_connection, &WebSocketConnection::connected, this, [this] {
        // The connection drops a frame sent before it is open, so the ticket waits for it.
        m_connection->sendText(m_authFrame);
        m_authFrame.clear();
    });
    QObject::connect(m_connection, &WebSocketConnection::textMessageReceived, this,
                     [this](const QString &text) { enqueue(Kind::Frame, text); });
    QObject::connect(m_connection, &WebSocketConnection::errorOccurred, this,
                     [this](const QString &text) { enqueue(Kind::Error, text); });
    QObject::connect(m_connection, &WebSocketConnection::disconnected, this,
                     [this] { enqueue(Kind::End, closeText()); });
}

CloudServerConsoleAttempt::~CloudServerConsoleAttempt() { QObject::disconnect(m_connection, nullptr, this, nullptr); }

void CloudServerConsoleAttempt::open(const QUrl &url, const QString &token) {
    m_authFrame = CloudServerWebSocketService::frame(QStringLiteral("auth"), {token});
    m_connection->open(url, {});
}

bool CloudServerConsoleAttempt::send(const QString &text) { return m_connection->sendText(text); }

void CloudServerConsoleAttempt::close() {
    if (m_closedByClient)
        return;
    m_closedByClient = true;
    m_authFrame.clear();
    m_reports.clear();
    m_connection->close(WebSocketConnection::kNormalClosure);
}

QString CloudServerConsoleAttempt::closeText() const {
    if (!m_connection->closeReason().isEmpty())
        return m_connection->closeReason();
    if (const auto code = m_connection->closeCode())
        return QStringLiteral("WebSocket closed (code %1)").arg(*code);
    return QStringLiteral("WebSocket closed");
}

void CloudServerConsoleAttempt::enqueue(Kind kind, const QString &text) {
    if (m_closedByClient) {
        if (kind == Kind::End)
            m_service.forget(this);
        return;
    }
    m_reports.enqueue({kind, text});
    if (!m_drainScheduled) {
        m_drainScheduled = true;
        QTimer::singleShot(0, this, &CloudServerConsoleAttempt::drain);
    }
}

void CloudServerConsoleAttempt::drain() {
    m_drainScheduled = false;
    QElapsedTimer slice;
    slice.start();
    QPointer self(this);
    while (!m_reports.isEmpty() && !m_closedByClient) {
        if (slice.elapsed() >= kSliceMs) {
            m_drainScheduled = true;
            QTimer::singleShot(0, this, &CloudServerConsoleAttempt::drain);
            return;
        }
        const Report report = m_reports.dequeue();
        switch (report.kind) {
        case Kind::Frame:
            handleFrame(report.text);
            break;
        case Kind::Error:
            m_failed = true;
            m_service.onFailure(this, report.text);
            break;
        case Kind::End:
            m_service.onEnd(this, !m_failed, report.text);
            m_service.forget(this);
            return;
        }
        if (!self)
            return;
    }
}

void CloudServerConsoleAttempt::handleFrame(const QString &text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!document.isObject()) {
        const QString reason =
            error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : error.errorString();
        qDebug().noquote() << QStringLiteral("消息解析错误: ") + reason + QStringLiteral(", 消息内容: ") + text;
        return;
    }
    const QJsonObject message = document.object();
    if (message.value(QStringLiteral("event")).toString() == QLatin1String("auth success") && !m_authenticated) {
        m_authenticated = true;
        m_service.onAuthenticated(this, message);
    } else if (m_authenticated) {
        m_service.onMessage(this, message);
    }
    // Anything before "auth success" is dropped.
}

} // namespace kivo
