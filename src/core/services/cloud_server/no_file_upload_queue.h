#pragma once

#include "services/cloud_server/file_upload_queue.h"

namespace kivo {

// Stands in until the real upload queue exists: it queues nothing and has nothing to cancel.
class NoFileUploadQueue : public FileUploadQueue {
public:
    QCoro::Task<> uploadFiles(QString serverId, QString remoteFolder, QStringList localFiles,
                              std::function<void()> onDone) override;
    void cancelUpload(const QString &fileName) override;
    void cancelAllUploads() override;
};

} // namespace kivo
