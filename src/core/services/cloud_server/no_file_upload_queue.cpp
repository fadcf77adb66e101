#include "services/cloud_server/no_file_upload_queue.h"

namespace kivo {

QCoro::Task<> NoFileUploadQueue::uploadFiles(QString, QString, QList<LocalUploadFile>, std::function<void()>) {
    co_return;
}

void NoFileUploadQueue::cancelUpload(const QString &) {}

void NoFileUploadQueue::cancelAllUploads() {}

} // namespace kivo
