#include "cloud_server/server_manage/files/file_drop_handler.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/files/dialogs/file_drop_overlay.h"
#include "cloud_server/server_manage/files/file_drag_data.h"
#include "cloud_server/server_manage/files/file_entries_view.h"
#include "cloud_server/server_manage/files/file_operations.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "toasts/toaster.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace kivo {

using cloud::FileItem;

FileDropHandler::FileDropHandler(ServerFilesPage &page, FileOperations &operations, ServerManageServices services)
    : QObject(&page), m_page(page), m_operations(operations), m_services(std::move(services)) {
    m_overlay = new cloud::FileDropOverlay(&page);
    m_overlay->setOverlayVisible(false);
    page.setAcceptDrops(true);
    page.installEventFilter(this);
    connect(&page, &ServerFilesPage::filesDroppedOnFolder, this, &FileDropHandler::dropOnFolder);
    connect(&page, &ServerFilesPage::filesDroppedOnPath, this, &FileDropHandler::dropOnPath);
}

void FileDropHandler::watchView(FileEntriesView *view) { view->viewport()->installEventFilter(this); }

bool FileDropHandler::comesFromInside(const QMimeData *data) {
    return data && data->hasFormat(QString::fromLatin1(FileDragData::kMimeType));
}

QList<LocalUploadFile> FileDropHandler::filesOf(const QMimeData *data) {
    QList<LocalUploadFile> out;
    if (!data || !data->hasUrls())
        return out;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue; // no local file, and no announced name or size to go by
        const QFileInfo info(url.toLocalFile());
        if (!info.exists() || info.isDir() || !info.isReadable())
            continue;
        out.append({info.absoluteFilePath(), info.fileName(), info.size()});
    }
    return out;
}

QString FileDropHandler::getAbsolutePath(const QString &base, const QString &target) {
    if (target.startsWith(QLatin1Char('/')))
        return target;
    QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != QLatin1String(".")) {
            parts.append(part);
        }
    }
    return parts.isEmpty() ? QStringLiteral("/") : QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1Char('/');
}

void FileDropHandler::dropOnFolder(const QList<FileItem> &items, const FileItem &folder) {
    if (items.isEmpty())
        return;
    QString target = folder.path;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    m_tasks.start(runMove(this, items, target, target, true));
}

void FileDropHandler::dropOnPath(const QList<FileItem> &items, const QString &relativeTarget) {
    if (items.isEmpty() || relativeTarget.isEmpty())
        return;
    m_tasks.start(runMove(this, items, relativeTarget, getAbsolutePath(m_page.currentPath(), relativeTarget), false));
}

QCoro::Task<> FileDropHandler::runMove(FileDropHandler *self, QList<FileItem> items, QString target,
                                       QString absoluteTarget, bool announce) {
    QList<cloud::FileMove> moves;
    QSet<QString> moved;
    for (const FileItem &item : items) {
        moves.append({item.name, target + item.name});
        moved.insert(item.path);
    }
    const QString folder = self->m_page.currentPath();
    cloud::ServersApi api(self->m_services.api);
    try {
        co_await self->m_tasks.guard(api.moveFiles(self->m_page.serverId(), folder, moves));
    } catch (const std::exception &) {
        co_return; // the request layer has told the user; the entries stay
    }
    self->m_page.invalidateCache(folder);
    self->m_page.invalidateCache(absoluteTarget);
    if (announce)
        self->m_services.toasts.showSuccess(QStringLiteral("移动文件夹成功"));
    if (self->m_page.currentPath() == folder)
        self->m_page.removeEntries(moved);
}

void FileDropHandler::setDragOver(bool over) {
    m_dragOver = over;
    m_overlay->setCurrentPath(m_page.currentPath());
    m_overlay->setOverlayVisible(over);
    if (over)
        m_overlay->raise();
}

bool FileDropHandler::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const bool inside = comesFromInside(drag->mimeData());
        if (!inside && !m_dragOver)
            setDragOver(true);
        if (inside)
            return false; // the views and the path bar take the client's own drags
        // Outside files are offered a copy everywhere on the page, folder entries included.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        if (m_dragOver)
            setDragOver(false);
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (comesFromInside(drop->mimeData()))
            return false;
        setDragOver(false);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QList<LocalUploadFile> files = filesOf(drop->mimeData());
        if (!files.isEmpty())
            m_operations.handleFilesSelected(files);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kivo
