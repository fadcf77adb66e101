#pragma once

#include "models/cloud/cloud_server.h"
#include "terminal/terminal_model.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <deque>
#include <memory>
#include <vector>

namespace kivo {

class CloudServerWebSocketService;
class WebSocketConnection;

// One console connection of one server, from opening to its end. What the connection reports is queued and
// handed to the service in arrival order in later turns of the event loop, a slice at a time, so a burst
// of console output never holds the UI thread for long. Frames are read (parsed and sorted into the bounded
// queue) in those slices too, ahead of handling; a huge frame is read on a worker thread, holding its place in the
// queue meanwhile. Console lines take one way onto the terminal, in groups and long ones in pieces, whether anything
// listens or not; listeners of the service's console events hear of each line after it was written. After the
// client's own close nothing more reaches the service.
class CloudServerConsoleAttempt : public QObject {
    Q_OBJECT
public:
    // How long one turn of the event loop may spend on queued frames. A fifth of a frame: the next slice is a
    // posted event, which can run before the timers that waited for this one, with a paint between the two.
    static constexpr int kSliceMs = 3;
    // Console lines waiting beyond what the terminal keeps (scroll-back and screen) are dropped, oldest first.
    static constexpr qsizetype kMaxPendingOutput = TerminalModel::kScrollbackLines + TerminalModel::kDefaultRows;
    // Other events waiting beyond this are dropped, oldest first: a later status or statistic supersedes them.
    static constexpr qsizetype kMaxPendingEvents = 1024;
    // How much of an unreadable frame reaches the debug output.
    static constexpr qsizetype kLoggedFrameChars = 200;
    // What one turn takes from the network: a burst waits there rather than being split into frames at once.
    static constexpr qint64 kReadChunkBytes = 256 * 1024;
    // Console lines handled together, in one write to the terminal: the terminal scrolls once for many of them.
    // Few enough that a group ends well within a slice.
    static constexpr int kLinesAtOnce = 2 * TerminalModel::kDefaultRows;
    // A console line longer than this goes to the terminal a piece at a time, a piece for each report the turn may
    // handle, so one huge frame is spread over turns as many small ones are.
    static constexpr qsizetype kLinePieceChars = 8 * 1024;
    // Characters of frames not read yet beyond this are read at once, oldest first (all but the newest frame), so a
    // flood that outruns the slices still ends in the bounded queue.
    static constexpr qsizetype kMaxUnreadChars = 4 * 1024 * 1024;
    // A frame longer than this is read on a worker thread: reading megabytes would hold the UI thread for tens of
    // milliseconds.
    static constexpr qsizetype kReadAsideChars = 256 * 1024;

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
    // A new list replaced the record of a console that stays open.
    void setRecord(cloud::CloudServerPtr record) { m_record = std::move(record); }
    bool isAuthenticated() const { return m_authenticated; }
    // How long it has been signed in; 0 before "auth success".
    qint64 authenticatedMs() const { return m_authenticated ? m_authenticatedSince.elapsed() : 0; }
    // Whether the connection failed (an error, not only an end).
    bool hasFailed() const { return m_failed; }
    bool isClosedByClient() const { return m_closedByClient; }
    qsizetype pendingReports() const {
        return qsizetype(m_reports.size() + m_unread.size()) + (m_longLine.isEmpty() ? 0 : 1);
    }
    qsizetype unreadFrames() const { return qsizetype(m_unread.size()); }
    // Frames being read on a worker thread.
    qsizetype framesReadAside() const;
    // Handles what is queued in a later turn, unless that is already arranged or nothing is queued.
    void scheduleDrain();
    // Reads and handles what is queued until `slice` has run kSliceMs; what is left waits for a later turn.
    // The service runs the drains of all consoles in one slice a turn.
    void drain(const QElapsedTimer &slice);

private:
    // Line: the line of a console output frame. Reading: a frame being read on a worker thread, in its place.
    enum class Kind { Frame, Line, Unreadable, Error, End, Reading };
    struct Report {
        Kind kind;
        // The error, the close text, the console line, or the debug line of a frame that is no JSON object.
        QString text;
        // The frame read as a JSON document; for a line, only when it was (listeners get it as it came).
        QJsonObject message;
        // Console or install output, which may be dropped when too much waits.
        bool output;
        // Of a frame being read on a worker thread: its report once read.
        std::shared_ptr<QFuture<Report>> reading = {};
    };
    // A frame's report, on any thread.
    static Report readFrame(const QString &text);

    // What the connection reported, waiting to be read in a slice.
    struct Arrival {
        Kind kind;
        QString text;
    };

    void receive(Kind kind, const QString &text);
    void readOldest();
    void enqueue(Kind kind, const QString &text);
    // Adds a read frame within the queue's bounds.
    void queue(Report report);
    // Puts a frame read on a worker thread in its place at the front; false while it is still being read.
    bool takeRead();
    void handleFrame(const QJsonObject &message);
    // Whether anything listens to the service's console events, which then hear of every line written.
    bool listened() const;
    // Whether console lines reach the terminal: those of a console that is not current and signed in are dropped.
    bool writesLines() const;
    // Writes up to `most` console lines from the front of the queue at once, none of them long; how many it took.
    int handleLines(int most);
    // Writes the next piece of the long line, the line break after the last.
    void writeLongLinePiece();
    // Tells the listeners of the lines just written; false when one of them ended this console.
    bool announceWritten(std::vector<Report> &written);
    QString closeText() const;

    CloudServerWebSocketService &m_service;
    QString m_serverId;
    cloud::CloudServerPtr m_record;
    WebSocketConnection *m_connection = nullptr;
    QString m_authFrame;
    std::deque<Arrival> m_unread;
    qsizetype m_unreadChars = 0;
    std::deque<Report> m_reports;
    std::vector<QString> m_lines; // reused by handleLines()
    // The long line being written, taken from the queue, and how much of it the terminal has.
    QString m_longLine;
    QJsonObject m_longLineMessage;
    qsizetype m_longLineWritten = 0;
    qsizetype m_pendingOutput = 0;
    qsizetype m_pendingEvents = 0;
    // Unreadable frames in a row; only the first of a run is logged.
    qint64 m_unreadableRun = 0;
    bool m_drainScheduled = false;
    bool m_authenticated = false;
    QElapsedTimer m_authenticatedSince;
    bool m_closedByClient = false;
    bool m_failed = false;
};

} // namespace kivo
