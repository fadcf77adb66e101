#pragma once

#include "models/cloud/cloud_server.h"
#include "services/cloud_server/no_file_upload_queue.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <span>
#include <vector>

namespace kivo {

class CloudServerWebSocketService;
class TerminalModel;
class TerminalSelection;

// The one owner of the user's rented servers: the records in list order with their live state (connection,
// power state, statistics) and each server's console terminal, the list page's loading flag and error text,
// and the front of the file upload queue. Pages read records as const and change them only through the few
// operations below; the console connection writes the live state through its own (private) part of the API.
// Notifications say what changed and are coalesced: at most one of a kind per server per turn of the event
// loop, so a console streaming lines redraws once per turn.
class CloudServerStore : public QObject {
    Q_OBJECT
public:
    enum Change : quint8 {
        Status = 1 << 0,     // power and running state, labels, authentication
        Statistics = 1 << 1, // a "stats" event
        Console = 1 << 2,    // new terminal output (the first makes the terminal), or the terminal cleared
        Settings = 1 << 3,   // launch settings: name, autoRenew, image
    };
    Q_DECLARE_FLAGS(Changes, Change)

    explicit CloudServerStore(QObject *parent = nullptr);
    ~CloudServerStore() override;

    // The console connection: a new list goes through it (it decides which consoles stay open), and so do
    // disconnectAll() and resetServers().
    void attach(CloudServerWebSocketService &connection);
    // Replaces what disconnectAll() and resetServers() call on the connection.
    void setConnectionHooks(std::function<void()> disconnectAll, std::function<void()> clearServers);
    // Null: the stand-in that queues nothing.
    void setUploadQueue(FileUploadQueue *queue) { m_uploads = queue ? queue : &m_noUploads; }

    bool isLoading() const { return m_loading; }
    const QString &errorMessage() const { return m_errorMessage; }

    // The records in the order of the list last set; read-only.
    QList<cloud::CloudServerConstPtr> servers() const;
    qsizetype count() const { return qsizetype(m_order.size()); }
    // Null when the list does not hold the id.
    cloud::CloudServerConstPtr getServerById(const QString &id) const;
    // The server's console terminal and its selection; null until the console wrote to it.
    TerminalModel *terminal(const QString &id) const;
    TerminalSelection *terminalSelection(const QString &id) const;
    // For tests and benchmarks: the console lines written to any terminal so far.
    quint64 consoleLinesWritten() const { return m_consoleLinesWritten; }

    // Replaces the list (a repeated id keeps its first place and takes the later record) and starts
    // connecting through the attached connection; notifies the list.
    void setServers(const QList<cloud::CloudServerPtr> &servers);
    void setLoading(bool loading);
    void setErrorMessage(const QString &text);
    // Closes every server console; keeps the records and does not notify.
    void disconnectAll();
    // Empties the list (closing every console), clears loading and error, notifies.
    void resetServers();
    // Writes the settings the server took to its record; an id not listed is ignored.
    void updateLaunchSettings(const QString &serverId, const cloud::LaunchSettingsChange &change);
    // For tests: the console screens held.
    int consoleCount() const { return int(m_consoles.size()); }
    // Empties the server's terminal in memory only (nothing is sent): the next line is drawn in the first row.
    void clearConsole(const QString &serverId);
    // For tests that write a record themselves: notifies as the store would have (a listed field changes
    // with a new list).
    void announce(const QString &serverId, Changes changes);
    void announceList();
    // Calls `onChange` while `context` lives when one of `changes` of `serverId` is notified, and when the list
    // changes (its record may have been replaced or gone).
    void watch(const QObject *context, const QString &serverId, Changes changes, const std::function<void()> &onChange);

    // Queues the files and completes at once; a failure to queue is logged and rethrown.
    QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                              std::function<void()> onDone);
    void cancelFileUpload(const QString &uploadId);
    void cancelAllFileUploads();
    void retryFileUpload(const QString &uploadId);

signals:
    // The list itself, the loading flag or the error text changed.
    void listChanged();
    void statusChanged(const QString &serverId);
    void statisticsChanged(const QString &serverId);
    void consoleChanged(const QString &serverId);
    void settingsChanged(const QString &serverId);
    // Once per server per turn, with every kind that changed, before the typed signals: a view showing several
    // kinds redraws once.
    void serverChanged(const QString &serverId, CloudServerStore::Changes changes);

private:
    friend class CloudServerWebSocketService;

    // The console connection's part. A new list: the ids in `keptConsoles` keep their live state and
    // terminal (moved to the new record when it is another one); every other record loses its
    // authentication, and its terminal unless the same record stays listed.
    void replaceServers(const QList<cloud::CloudServerPtr> &servers, const QSet<QString> &keptConsoles);
    // The writable record, for the connection's identity checks and for edit().
    cloud::CloudServerPtr record(const QString &id) const;
    // Runs `write` on the listed record and notifies `changes` once it returns; a write that throws stores
    // what it wrote before and notifies nothing. An id not listed is ignored.
    void edit(const QString &id, Changes changes, const std::function<void(cloud::CloudServer &)> &write);
    // Creates the terminal when missing and hides its cursor.
    void openConsole(const QString &id);
    // Forgets the server's terminal (a console screen holds a few hundred kilobytes): its console is closed and
    // nothing shows it. A view that watches it is told as of a replaced terminal; a later line makes a new one.
    void dropConsole(const QString &id);
    // A line of console output (and a line break) on the server's terminal; notifies the console.
    void writeConsole(const QString &id, const QString &text);
    // Lines of console output, each as writeConsole() would write it, at once.
    void writeConsoleLines(const QString &id, std::span<const QString> lines);
    // A piece of one console line, for a line written over several turns: the pieces of a line in order leave the
    // terminal as writeConsoleLines() with the whole line would.
    void writeConsolePiece(const QString &id, QStringView piece, bool startsLine, bool endsLine);

    struct Screen;
    Screen &screen(const QString &id);
    void notify(const QString &serverId, Changes changes);
    void notifyList();
    void flush();

    QPointer<CloudServerWebSocketService> m_connection;
    std::vector<QString> m_order;
    QHash<QString, cloud::CloudServerPtr> m_records;
    QHash<QString, std::shared_ptr<Screen>> m_consoles;
    quint64 m_consoleLinesWritten = 0;
    NoFileUploadQueue m_noUploads;
    FileUploadQueue *m_uploads = &m_noUploads;
    bool m_loading = false;
    QString m_errorMessage;
    std::function<void()> m_disconnectAll;
    std::function<void()> m_clearServers;
    bool m_flushScheduled = false;
    bool m_listChanged = false;
    QStringList m_changedOrder;
    QHash<QString, Changes> m_changed;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CloudServerStore::Changes)

} // namespace kivo
