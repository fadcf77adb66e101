#pragma once

#include "services/cloud_server/uploading_file_info.h"

#include <QList>
#include <QObject>

namespace kivo {

// The process-wide rows of the upload list in the order they were added. changed() comes once, right after
// the current step, however many changes that step made.
class UploadingFilesNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<UploadingFileInfo> &uploadingFiles() const { return m_rows; }
    const UploadingFileInfo *row(const QString &id) const;
    // True while a row of that id waits or runs: the only rows that keep the same file out of the queue.
    bool isQueued(const QString &id) const;

    void append(const UploadingFileInfo &row);
    // Replaces the row of that id when there is one; false otherwise.
    bool replace(const UploadingFileInfo &row);
    bool setStatus(const QString &id, UploadTaskStatus status);
    bool removeFile(const QString &id);
    void clear();
    // Schedules changed() right after the current step.
    void notify();

signals:
    void changed();

private:
    qsizetype indexOf(const QString &id) const;

    QList<UploadingFileInfo> m_rows;
    bool m_scheduled = false;
};

} // namespace kivo
