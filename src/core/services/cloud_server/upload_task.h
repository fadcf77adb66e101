#pragma once

#include "services/cloud_server/local_upload_file.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkReply;

namespace kivo {

enum class UploadTaskStatus { pending, uploading, completed, failed, canceled };

// One queued upload. Its id names the server, the target folder and the name together, so the same name
// may go to two folders or servers at once.
struct UploadTask {
    QString serverId;
    QString directory; // the remote folder, "/" at both ends
    LocalUploadFile file;
    quint64 serial = 0; // tells apart two tasks of one id, one after the other
    UploadTaskStatus status = UploadTaskStatus::pending;
    QPointer<QNetworkReply> request;     // the running POST, aborted on cancel
    QList<std::function<void()>> onDone; // its callbacks, run again when a retry ends

    QString name() const { return file.name; }
    QString id() const { return idOf(serverId, directory, file.name); }
    static QString idOf(const QString &serverId, const QString &directory, const QString &name) {
        return serverId + QLatin1Char('\n') + directory + name;
    }
};

} // namespace kivo
