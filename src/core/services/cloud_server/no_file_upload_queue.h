#pragma once

#include "services/cloud_server/file_upload_queue.h"

namespace kivo {

// Stands in until the real upload queue exists: it queues nothing and has nothing to cancel.
class NoFileUploadQueue : public FileUploadQueue {
public:
    QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QList<LocalUploadFile> files,
                              std::function<void()> onDone) override;
    void cancelUpload(const QString &uploadId) override;
    void cancelAllUploads() override;
};

} // namespace kivo
