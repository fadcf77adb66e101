#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace kivo {

// The file manager's upload queue as the server list holder fronts it.
class FileUploadQueue {
public:
    virtual ~FileUploadQueue() = default;

    // Queues every file whose name is not queued yet and completes at once; the uploads run later, one at a
    // time, and `onDone` runs as each of them ends.
    virtual QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QStringList localFiles,
                                      std::function<void()> onDone) = 0;
    // Cancels and forgets the upload of that name; nothing when none is queued.
    virtual void cancelUpload(const QString &fileName) = 0;
    virtual void cancelAllUploads() = 0;
};

} // namespace kivo
