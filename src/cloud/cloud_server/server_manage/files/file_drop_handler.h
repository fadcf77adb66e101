#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/file_item.h"
#include "services/cloud_server/local_upload_file.h"
#include "utils/task_scope.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class QMimeData;

namespace kivo {

class FileEntriesView;
class FileOperations;
class ServerFilesPage;

namespace cloud {
class FileDropOverlay;
}

// Drops on the file manager: the client's own entries moved onto a folder entry or a path segment, and files
// from outside the window, which are uploaded into the folder shown (the overlay shows while they hover).
class FileDropHandler : public QObject {
    Q_OBJECT
public:
    FileDropHandler(ServerFilesPage &page, FileOperations &operations, ServerManageServices services);

    void watchView(FileEntriesView *view);
    void dropOnFolder(const QList<cloud::FileItem> &items, const cloud::FileItem &folder);
    // `relativeTarget` is "../" once per level up from the folder shown; empty: the folder shown.
    void dropOnPath(const QList<cloud::FileItem> &items, const QString &relativeTarget);

    bool isDragOver() const { return m_dragOver; }
    cloud::FileDropOverlay *overlay() const { return m_overlay; }

    static QString getAbsolutePath(const QString &base, const QString &target);
    // The client's own drags carry its map of entries.
    static bool comesFromInside(const QMimeData *data);
    // The local files of an outside drop; folders and unreadable items are left out.
    static QList<LocalUploadFile> filesOf(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<> runMove(FileDropHandler *self, QList<cloud::FileItem> items, QString target,
                                 QString absoluteTarget, bool announce);
    void setDragOver(bool over);

    ServerFilesPage &m_page;
    FileOperations &m_operations;
    ServerManageServices m_services;
    cloud::FileDropOverlay *m_overlay;
    bool m_dragOver = false;
    TaskScope m_tasks;
};

} // namespace kivo
