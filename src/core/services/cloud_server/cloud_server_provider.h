#pragma once

#include "models/cloud/cloud_server.h"
#include "services/cloud_server/no_file_upload_queue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace kivo {

class CloudServerWebSocketService;

// The app-wide holder of the rented-server list. The records and their consoles live in the console
// connection service; the holder forwards to it, adds the list page's loading flag and error text, and fronts
// the file upload queue. Notifications are coalesced: at most one changed() per turn of the event loop, and
// serverChanged(id) at most once per server per turn, so a console streaming lines redraws once per turn.
// listChanged() comes only in turns where the list, the loading flag or the error changed (or a record was
// updated without naming it), so views of the whole list need not go through it for every console line.
class CloudServerProvider : public QObject {
    Q_OBJECT
public:
    explicit CloudServerProvider(QObject *parent = nullptr);
    ~CloudServerProvider() override;

    // Takes the list and the live updates from the service and points the connection hooks at it.
    void attach(CloudServerWebSocketService &service);
    // Null: the stand-in that queues nothing.
    void setUploadQueue(FileUploadQueue *queue) { m_uploads = queue ? queue : &m_noUploads; }

    bool isLoading() const { return m_loading; }
    const QString &errorMessage() const { return m_errorMessage; }

    // The live records in the order of the list last set; read-only, writes go through the service.
    QList<cloud::CloudServerConstPtr> servers() const;
    // Null when the list does not hold the id.
    cloud::CloudServerConstPtr getServerById(const QString &id) const;

    // Closes every console, replaces the list and starts connecting; notifies.
    void setServers(const QList<cloud::CloudServerPtr> &servers);
    void setLoading(bool loading);
    void setErrorMessage(const QString &text);
    // Closes every server console; keeps the records and does not notify.
    void disconnectAll();
    // Empties the list (closing every console), clears loading and error, notifies.
    void resetServers();
    // Writes the settings the server took to its record, through the service, and notifies.
    void updateLaunchSettings(const QString &serverId, const cloud::LaunchSettingsChange &change);
    // A server's live state changed: the service's update callback.
    void serverUpdated(const QString &serverId = {});

    // Queues the files and completes at once; a failure to queue is logged and rethrown.
    QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                              std::function<void()> onDone);
    void cancelFileUpload(const QString &uploadId);
    void cancelAllFileUploads();

    // The console connection service's operations: close all consoles; replace the list by an empty one.
    void setConnectionHooks(std::function<void()> disconnectAll, std::function<void()> clearServers);

signals:
    void changed();
    void listChanged();
    void serverChanged(const QString &serverId);

private:
    void notify(const QString &serverId = {});
    void flush();

    CloudServerWebSocketService *m_service = nullptr;
    NoFileUploadQueue m_noUploads;
    FileUploadQueue *m_uploads = &m_noUploads;
    bool m_loading = false;
    QString m_errorMessage;
    std::function<void()> m_disconnectAll;
    std::function<void()> m_clearServers;
    bool m_flushScheduled = false;
    bool m_listChanged = false;
    QStringList m_changedIds;
};

} // namespace kivo
