#pragma once

#include "services/cloud_server/local_upload_file.h"

#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace kivo {

// The file manager's upload queue as the server list holder fronts it. An upload is named by its id:
// the server, the target folder and the name together (UploadTask::idOf).
class FileUploadQueue {
public:
    virtual ~FileUploadQueue() = default;

    // Queues every file not waiting or running for the same server, folder and name, and completes at once;
    // the uploads run later, one at a time, and `onDone` runs as each of them ends.
    virtual QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                                      std::function<void()> onDone) = 0;
    // Cancels and forgets that upload; nothing when none is queued.
    virtual void cancelUpload(const QString &uploadId) = 0;
    virtual void cancelAllUploads() = 0;
    // Queues a failed upload again as it was; nothing when that upload has not failed or cannot be sent again.
    virtual void retryUpload(const QString &uploadId) { Q_UNUSED(uploadId) }
};

} // namespace kivo
