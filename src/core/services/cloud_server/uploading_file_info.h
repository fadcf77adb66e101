#pragma once

#include "services/cloud_server/upload_task.h"

#include <QString>

namespace kivo {

// One row of the upload list; replaced as a whole at each update.
struct UploadingFileInfo {
    QString id; // the task's id
    QString name;
    double progress = 0; // 0 to 1
    qint64 uploaded = 0;
    qint64 total = 0;
    qint64 speed = 0; // bytes per second
    UploadTaskStatus status = UploadTaskStatus::pending;
    QString error;         // why a failed upload failed, for the member
    bool canRetry = false; // a failed upload that can be sent again as it was

    bool isWaitingOrRunning() const {
        return status == UploadTaskStatus::pending || status == UploadTaskStatus::uploading;
    }
};

} // namespace kivo
