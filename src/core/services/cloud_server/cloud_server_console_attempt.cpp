#include "services/cloud_server/cloud_server_console_attempt.h"

#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "services/cloud_server/console_output_frame.h"
#include "services/websocket_connection.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaMethod>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace kivo {

CloudServerConsoleAttempt::CloudServerConsoleAttempt(CloudServerWebSocketService &service, QString serverId,
                                                     cloud::CloudServerPtr record)
    : m_service(service), m_serverId(std::move(serverId)), m_record(std::move(record)),
      m_connection(new WebSocketConnection(this)) {
    m_connection->setReadChunkBytes(kReadChunkBytes);
    m_connection->setKeepAliveMs(service.m_keepAliveMs);
    QObject::connect(m_connection, &WebSocketConnection::connected, this, [this] {
        // The connection drops a frame sent before it is open, so the ticket waits for it.
        m_connection->sendText(m_authFrame);
        m_authFrame.clear();
    });
    QObject::connect(m_connection, &WebSocketConnection::textMessageReceived, this,
                     [this](const QString &text) { receive(Kind::Frame, text); });
    QObject::connect(m_connection, &WebSocketConnection::errorOccurred, this,
                     [this](const QString &text) { receive(Kind::Error, text); });
    QObject::connect(m_connection, &WebSocketConnection::disconnected, this,
                     [this] { receive(Kind::End, closeText()); });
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
    m_unread.clear();
    m_unreadChars = 0;
    m_reports.clear();
    m_longLine.clear();
    m_longLineWritten = 0;
    m_pendingOutput = 0;
    m_pendingEvents = 0;
    // Already ended: its end report was just dropped and no other will come, so it leaves now.
    if (m_connection->state() == WebSocketConnection::State::Closed) {
        m_service.forget(this);
        return;
    }
    m_connection->close(WebSocketConnection::kNormalClosure);
}

QString CloudServerConsoleAttempt::closeText() const {
    if (!m_connection->closeReason().isEmpty())
        return m_connection->closeReason();
    if (const auto code = m_connection->closeCode())
        return QStringLiteral("连接已关闭（代码 %1）").arg(*code);
    return QStringLiteral("连接已关闭");
}

void CloudServerConsoleAttempt::receive(Kind kind, const QString &text) {
    if (m_closedByClient) {
        if (kind == Kind::End)
            m_service.forget(this);
        return;
    }
    // One read of the socket can hold thousands of frames: parsing them all here would hold the UI thread.
    m_unread.push_back({kind, text});
    m_unreadChars += text.size();
    // The frame that just came waits for a slice even when it alone is over the bound: reading a huge one here
    // would add its parsing to the turn that already decoded it.
    while (m_unreadChars > kMaxUnreadChars && m_unread.size() > 1)
        readOldest();
    scheduleDrain();
}

void CloudServerConsoleAttempt::readOldest() {
    Arrival arrival = std::move(m_unread.front());
    m_unread.pop_front();
    m_unreadChars -= arrival.text.size();
    enqueue(arrival.kind, arrival.text);
}

CloudServerConsoleAttempt::Report CloudServerConsoleAttempt::readFrame(const QString &text) {
    if (std::optional<QString> line = consoleOutputLine(text))
        return {Kind::Line, std::move(*line), {}, true};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!document.isObject()) {
        const QString reason =
            error.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object") : error.errorString();
        return {Kind::Unreadable,
                QStringLiteral("消息解析错误: ") + reason + QStringLiteral(", 消息内容: ") +
                    text.left(kLoggedFrameChars),
                {},
                false};
    }
    const QJsonObject message = document.object();
    const QString event = message.value(QStringLiteral("event")).toString();
    const bool output = event == QLatin1String("console output") || event == QLatin1String("install output");
    // Console output in a form only the JSON reader reads takes the same way onto the terminal; a frame whose
    // argument is no text or null is left to the event's handling, which reports it.
    const QJsonValue args = message.value(QStringLiteral("args"));
    const QJsonValue first = args.isArray() && !args.toArray().isEmpty() ? args.toArray().first() : QJsonValue();
    if (event == QLatin1String("console output") && args.isArray() && !args.toArray().isEmpty() &&
        (first.isString() || first.isNull()))
        return {Kind::Line, first.toString(), message, true};
    return {Kind::Frame, {}, message, output};
}

void CloudServerConsoleAttempt::enqueue(Kind kind, const QString &text) {
    if (kind != Kind::Frame) {
        m_reports.push_back({kind, text, {}, false});
        scheduleDrain();
        return;
    }
    if (text.size() > kReadAsideChars) {
        // Its place is kept: what comes after it waits until it is read.
        auto promise = std::make_shared<QPromise<Report>>();
        auto reading = std::make_shared<QFuture<Report>>(promise->future());
        promise->start();
        QThreadPool::globalInstance()->start([promise, text] {
            promise->addResult(readFrame(text));
            promise->finish();
        });
        reading->then(this, [this](const Report &) { scheduleDrain(); });
        // Counted as output, which a frame this long almost always is, so the queue's bound holds for them too.
        queue({Kind::Reading, {}, {}, true, std::move(reading)});
        return;
    }
    queue(readFrame(text));
}

bool CloudServerConsoleAttempt::takeRead() {
    Report &front = m_reports.front();
    if (!front.reading->isFinished())
        return false;
    Report read = front.reading->result();
    m_reports.pop_front();
    --m_pendingOutput;
    if (read.kind == Kind::Unreadable && m_unreadableRun++ > 0)
        return true;
    if (read.output)
        ++m_pendingOutput;
    else if (read.kind == Kind::Frame)
        ++m_pendingEvents;
    m_reports.push_front(std::move(read));
    return true;
}

void CloudServerConsoleAttempt::queue(Report report) {
    if (report.kind == Kind::Unreadable) {
        // One line per run of unreadable frames, with the start of the first: a flood of them must neither
        // wait in the queue nor fill the log. Logged when its turn comes, in order with the rest.
        if (m_unreadableRun++ > 0)
            return;
        m_reports.push_back(std::move(report));
        scheduleDrain();
        return;
    }
    m_unreadableRun = 0;
    const bool output = report.output;
    m_reports.push_back(std::move(report));
    if (output && ++m_pendingOutput > kMaxPendingOutput) {
        // The terminal keeps no more lines than this, so the oldest waiting line would scroll away unseen.
        const auto oldest = std::find_if(m_reports.begin(), m_reports.end(), [](const Report &r) { return r.output; });
        m_reports.erase(oldest);
        --m_pendingOutput;
    }
    if (!output && ++m_pendingEvents > kMaxPendingEvents) {
        const auto oldest = std::find_if(m_reports.begin(), m_reports.end(),
                                         [](const Report &r) { return r.kind == Kind::Frame && !r.output; });
        m_reports.erase(oldest);
        --m_pendingEvents;
    }
    m_service.m_pendingOutputHighWater = std::max(m_service.m_pendingOutputHighWater, m_pendingOutput);
    m_service.m_pendingReportsHighWater = std::max(m_service.m_pendingReportsHighWater, qsizetype(m_reports.size()));
    scheduleDrain();
}

void CloudServerConsoleAttempt::scheduleDrain() {
    if (m_drainScheduled || (m_reports.empty() && m_unread.empty() && m_longLine.isEmpty()))
        return;
    m_drainScheduled = true;
    m_service.scheduleConsoleDrain(this);
}

void CloudServerConsoleAttempt::drain(const QElapsedTimer &slice) {
    m_drainScheduled = false;
    // Reading runs ahead of handling, so lines the bound drops are never handled.
    while (!m_unread.empty()) {
        if (slice.elapsed() >= kSliceMs) {
            scheduleDrain();
            return;
        }
        readOldest();
    }
    const std::optional<int> budget = m_service.m_reportsPerTurn;
    // Held: the service schedules the drain again when the budget changes.
    if (budget == 0)
        return;
    QPointer self(this);
    int handled = 0;
    while ((!m_reports.empty() || !m_longLine.isEmpty()) && !m_closedByClient) {
        if (slice.elapsed() >= kSliceMs || (budget && handled >= *budget)) {
            scheduleDrain();
            return;
        }
        // A long line is finished before anything behind it, a piece a report.
        if (!m_longLine.isEmpty()) {
            ++handled;
            writeLongLinePiece();
            if (!self)
                return;
            continue;
        }
        if (m_reports.front().kind == Kind::Reading) {
            // Once read, its report takes its place; until then the rest waits (it schedules the drain).
            if (!takeRead())
                return;
            continue;
        }
        if (m_reports.front().kind == Kind::Line && writesLines() && m_reports.front().text.size() > kLinePieceChars) {
            m_longLine = std::move(m_reports.front().text);
            m_longLineMessage = std::move(m_reports.front().message);
            m_longLineWritten = 0;
            m_reports.pop_front();
            --m_pendingOutput;
            continue;
        }
        if (m_reports.front().kind == Kind::Line) {
            handled += handleLines(budget ? std::min(*budget - handled, kLinesAtOnce) : kLinesAtOnce);
            if (!self)
                return;
            continue;
        }
        ++handled;
        const Report report = std::move(m_reports.front());
        m_reports.pop_front();
        if (report.output)
            --m_pendingOutput;
        else if (report.kind == Kind::Frame)
            --m_pendingEvents;
        switch (report.kind) {
        case Kind::Frame:
            handleFrame(report.message);
            break;
        case Kind::Unreadable:
            qDebug().noquote() << report.text;
            break;
        case Kind::Error:
            m_failed = true;
            m_service.onFailure(this, report.text);
            break;
        case Kind::End:
            m_service.onEnd(this, !m_failed, report.text);
            m_service.forget(this);
            return;
        case Kind::Line:
        case Kind::Reading:
            break;
        }
        if (!self)
            return;
    }
}

qsizetype CloudServerConsoleAttempt::framesReadAside() const {
    return std::count_if(m_reports.begin(), m_reports.end(), [](const Report &r) { return r.kind == Kind::Reading; });
}

bool CloudServerConsoleAttempt::listened() const {
    static const QMetaMethod event = QMetaMethod::fromSignal(&CloudServerWebSocketService::consoleEvent);
    return m_service.isSignalConnected(event);
}

bool CloudServerConsoleAttempt::writesLines() const { return m_authenticated && m_service.isCurrent(this) && m_record; }

int CloudServerConsoleAttempt::handleLines(int most) {
    m_lines.clear();
    const bool writes = writesLines();
    // Kept for the listeners only: building their messages costs a console nobody listens to nothing.
    const bool heard = writes && listened();
    std::vector<Report> written;
    int taken = 0;
    while (taken < most && !m_reports.empty() && m_reports.front().kind == Kind::Line &&
           (!writes || m_reports.front().text.size() <= kLinePieceChars)) {
        Report report = std::move(m_reports.front());
        m_reports.pop_front();
        --m_pendingOutput;
        ++taken;
        if (!writes)
            continue; // the console is no longer the record's, or not signed in: its lines go
        if (!report.text.isEmpty())
            m_lines.push_back(heard ? report.text : std::move(report.text));
        if (heard)
            written.push_back(std::move(report));
    }
    if (!m_lines.empty())
        m_service.writeConsoleLines(m_serverId, m_lines);
    m_lines.clear();
    announceWritten(written);
    return taken;
}

bool CloudServerConsoleAttempt::announceWritten(std::vector<Report> &written) {
    for (Report &report : written) {
        if (report.message.isEmpty())
            report.message = QJsonObject{{QStringLiteral("event"), QStringLiteral("console output")},
                                         {QStringLiteral("args"), QJsonArray{report.text}}};
        if (!m_service.onLineWritten(this, report.message))
            return false;
    }
    return true;
}

void CloudServerConsoleAttempt::writeLongLinePiece() {
    // Dropped with the console's other lines once the console is no longer the record's.
    if (!writesLines()) {
        m_longLine.clear();
        m_longLineMessage = {};
        m_longLineWritten = 0;
        return;
    }
    const qsizetype start = m_longLineWritten;
    qsizetype size = std::min(kLinePieceChars, m_longLine.size() - start);
    // Never between the halves of a surrogate pair.
    if (start + size < m_longLine.size() && m_longLine.at(start + size - 1).isHighSurrogate())
        ++size;
    // Copied: the write may end this console, which lets the line go.
    const QString piece = m_longLine.mid(start, size);
    m_longLineWritten += size;
    const bool last = m_longLineWritten == m_longLine.size();
    std::vector<Report> written;
    if (last) {
        if (listened())
            written.push_back({Kind::Line, std::move(m_longLine), std::move(m_longLineMessage), true});
        m_longLine.clear();
        m_longLineMessage = {};
        m_longLineWritten = 0;
    }
    QPointer self(this);
    m_service.writeConsolePiece(m_serverId, piece, start == 0, last);
    if (self)
        announceWritten(written);
}

void CloudServerConsoleAttempt::handleFrame(const QJsonObject &message) {
    if (message.value(QStringLiteral("event")).toString() == QLatin1String("auth success") && !m_authenticated) {
        m_authenticated = true;
        m_authenticatedSince.start();
        m_service.onAuthenticated(this, message);
    } else if (m_authenticated) {
        m_service.onMessage(this, message);
    }
    // Anything before "auth success" is dropped.
}

} // namespace kivo
