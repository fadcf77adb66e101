#include "services/cloud_server/uploading_files_notifier.h"

#include <QMetaObject>

namespace kivo {

qsizetype UploadingFilesNotifier::indexOf(const QString &id) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

const UploadingFileInfo *UploadingFilesNotifier::row(const QString &id) const {
    const qsizetype i = indexOf(id);
    return i < 0 ? nullptr : &m_rows[i];
}

bool UploadingFilesNotifier::isQueued(const QString &id) const {
    const UploadingFileInfo *found = row(id);
    return found && found->isWaitingOrRunning();
}

void UploadingFilesNotifier::append(const UploadingFileInfo &row) {
    m_rows.append(row);
    notify();
}

bool UploadingFilesNotifier::replace(const UploadingFileInfo &row) {
    const qsizetype i = indexOf(row.id);
    if (i < 0)
        return false;
    m_rows[i] = row;
    notify();
    return true;
}

bool UploadingFilesNotifier::setStatus(const QString &id, UploadTaskStatus status) {
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_rows[i].status = status;
    notify();
    return true;
}

bool UploadingFilesNotifier::removeFile(const QString &id) {
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    m_rows.removeAt(i);
    notify();
    return true;
}

void UploadingFilesNotifier::clear() {
    if (m_rows.isEmpty())
        return;
    m_rows.clear();
    notify();
}

void UploadingFilesNotifier::notify() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

} // namespace kivo
