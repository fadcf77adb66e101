#include "cloud_server/server_manage/files/file_operations.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/files/dialogs/decompress_waiting_dialog.h"
#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"
#include "cloud_server/server_manage/files/dialogs/ftp_info_dialog.h"
#include "cloud_server/server_manage/files/dialogs/upload_type_dialog.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/preview/file_preview.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "dialogs/file_download_dialog.h"
#include "dialogs/input_dialog.h"
#include "services/api_service.h"
#include "services/cloud_server/cloud_server_store.h"
#include "theme/tokens/file_manager_look.h"
#include "toasts/toaster.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <qcoro/qcorofuture.h>

namespace kivo {

using cloud::FileItem;
using cloud::FileType;

FileOperations::FileOperations(ServerFilesPage &page, ServerManageServices services)
    : QObject(&page), m_page(page), m_services(std::move(services)) {
    m_pickers.files = [this] { return QFileDialog::getOpenFileNames(&m_page); };
    m_pickers.folder = [this] { return QFileDialog::getExistingDirectory(&m_page); };
    m_pickers.download = [this](const QString &name, const QString &url) {
        if (m_services.platform)
            m_tasks.start(FileDownloadDialog::show(&m_page, name, url, m_services.platform, &m_services.toasts));
    };
}

QList<FileItem> FileOperations::selectedEntries() const {
    QList<FileItem> out;
    for (const FileItem &item : m_page.files())
        if (m_page.selectedPaths().contains(item.path))
            out.append(item);
    return out;
}

void FileOperations::reload(const QString &folder) {
    m_page.invalidateCache(folder);
    m_page.refreshCurrentFolder();
}

std::optional<QString> FileOperations::renameError(const QString &text, const QString &oldName) {
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QStringLiteral("文件名不能为空");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("文件名不能包含 / 或 \\");
    if (name == oldName)
        return QStringLiteral("新文件名与原文件名相同");
    return std::nullopt;
}

std::optional<QString> FileOperations::folderNameError(const QString &text) {
    const QString name = text.trimmed();
    if (name.isEmpty())
        return QStringLiteral("文件夹名称不能为空");
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : forbidden) {
        if (name.contains(c)) {
            QStringList shown;
            for (const QChar f : forbidden)
                shown.append(QString(f));
            return QStringLiteral("文件夹名称不能包含以下字符: ") + shown.join(QLatin1Char(' '));
        }
    }
    return std::nullopt;
}

bool FileOperations::isArchive(FileType type) {
    return type == FileType::zip || type == FileType::rar || type == FileType::sevenZ || type == FileType::archive;
}

// Rename.

void FileOperations::renameFile(const FileItem &entry, bool isFolder) {
    m_tasks.start(runRename(QPointer(this), entry, isFolder));
}

QCoro::Task<> FileOperations::runRename(QPointer<FileOperations> self, FileItem entry, bool isFolder) {
    const QString kind = isFolder ? QStringLiteral("文件夹") : QStringLiteral("文件");
    InputDialogOptions options;
    options.title = isFolder ? QStringLiteral("重命名文件夹") : QStringLiteral("重命名文件");
    options.icon = QStringLiteral("drive_file_rename_outline");
    options.confirmText = QStringLiteral("确认");
    if (isFolder) {
        options.prefixIcon = QStringLiteral("folder");
        options.prefixIconColor = tokens::fileManager().folder;
    }
    options.hint = QStringLiteral("请输入新的") + kind + QStringLiteral("名称：");
    options.initialValue = entry.name;
    options.isFilename = !isFolder;
    const QString oldName = entry.name;
    options.validator = [oldName](const QString &text) { return renameError(text, oldName); };
    options.onConfirm = [self, entry, isFolder](QString name) { return confirmRename(self, entry, isFolder, name); };
    co_await InputDialog::show(&self->m_page, std::move(options));
}

QCoro::Task<std::optional<QString>> FileOperations::confirmRename(QPointer<FileOperations> self, FileItem entry,
                                                                  bool isFolder, QString name) {
    if (!self)
        co_return std::nullopt;
    name = name.trimmed();
    const QString folder = self->m_page.currentPath();
    cloud::ServersApi api(self->m_services.api);
    QList<cloud::FileMove> moves;
    moves.append(cloud::FileMove{entry.name, name});
    try {
        co_await api.moveFiles(self->m_page.serverId(), folder, moves);
    } catch (const std::exception &) {
        co_return std::nullopt; // the request layer has told the user; the dialog closes without a result
    }
    if (!self)
        co_return name;
    ServerFilesPage &page = self->m_page;
    page.invalidateCache(folder);
    if (isFolder) {
        page.invalidateCache(entry.path);
        page.invalidateCache(folder + name + QLatin1Char('/'));
    }
    self->m_services.toasts.showSuccess(isFolder ? QStringLiteral("文件夹重命名成功")
                                                 : QStringLiteral("文件重命名成功"));
    page.refreshCurrentFolder();
    co_return name;
}

// New folder and new file.

void FileOperations::createNewFolder() { m_tasks.start(runCreateFolder(QPointer(this))); }

QCoro::Task<> FileOperations::runCreateFolder(QPointer<FileOperations> self) {
    InputDialogOptions options;
    options.title = QStringLiteral("新建文件夹");
    options.icon = QStringLiteral("create_new_folder");
    options.confirmText = QStringLiteral("创建");
    options.prefixIcon = QStringLiteral("folder");
    options.prefixIconColor = tokens::fileManager().folder;
    options.iconColor = tokens::fileManager().folder;
    options.currentLocationText = self->m_page.currentPath();
    options.inputHint = QStringLiteral("输入文件夹名称");
    options.validator = [](const QString &text) { return folderNameError(text); };
    options.onConfirm = [self](QString name) { return confirmCreateFolder(self, name); };
    co_await InputDialog::show(&self->m_page, std::move(options));
}

QCoro::Task<std::optional<QString>> FileOperations::confirmCreateFolder(QPointer<FileOperations> self, QString name) {
    if (!self)
        co_return std::nullopt;
    name = name.trimmed();
    const QString folder = self->m_page.currentPath();
    cloud::ServersApi api(self->m_services.api);
    try {
        co_await api.createFolder(self->m_page.serverId(), folder, name);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    if (!self)
        co_return name;
    self->m_services.toasts.showSuccess(QStringLiteral("文件夹创建成功"));
    self->reload(folder);
    co_return name;
}

void FileOperations::createNewFile() {
    cloud::FileEditorRequest request;
    request.path = m_page.currentPath();
    request.isEdit = false;
    request.serverId = m_page.serverId();
    // A new file must not take the name of an entry shown: saving would overwrite it.
    for (const FileItem &item : m_page.files())
        request.existingNames.append(item.name);
    QPointer<FileOperations> self(this);
    const QString folder = m_page.currentPath();
    request.onSaved = [self, folder] {
        if (self)
            self->reload(folder);
    };
    cloud::FileEditor::show(&m_page, m_services.api, m_services.toasts, std::move(request));
}

// Duplicate, delete, compress, decompress.

void FileOperations::copyFile(const FileItem &entry) { m_tasks.start(runCopy(this, entry)); }

QCoro::Task<> FileOperations::runCopy(FileOperations *self, FileItem entry) {
    self->m_services.toasts.showInfo(QStringLiteral("正在复制文件..."));
    const QString folder = self->m_page.currentPath();
    cloud::ServersApi api(self->m_services.api.quiet());
    QString error;
    try {
        co_await self->m_tasks.guard(api.copyFile(self->m_page.serverId(), entry.path));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isNull()) {
        self->m_services.toasts.showError(QStringLiteral("复制文件失败: ") + error);
        co_return;
    }
    self->m_page.invalidateCache(folder);
    self->m_services.toasts.showSuccess(QStringLiteral("文件复制成功"));
    self->m_page.refreshCurrentFolder();
}

void FileOperations::deleteFile() {
    const QList<FileItem> entries = selectedEntries();
    if (entries.isEmpty()) {
        m_services.toasts.showInfo(QStringLiteral("请先选择要删除的文件或文件夹"));
        return;
    }
    m_tasks.start(runDelete(QPointer(this), entries));
}

QCoro::Task<> FileOperations::runDelete(QPointer<FileOperations> self, QList<FileItem> entries) {
    QList<cloud::DeleteEntry> shown;
    for (const FileItem &item : entries)
        shown.append({item.name, item.isFolder()});
    const QString folder = self->m_page.currentPath();
    auto onDeleted = [self, entries, folder] {
        if (!self)
            return;
        self->m_page.invalidateCache(folder);
        for (const FileItem &item : entries)
            if (item.isFolder())
                self->m_page.invalidateCache(item.path);
        self->m_page.refreshCurrentFolder();
    };
    co_await cloud::DeleteConfirmationDialog::show(&self->m_page, &self->m_services.api, self->m_page.serverId(),
                                                   folder, shown, onDeleted);
}

void FileOperations::compressFiles() {
    const QList<FileItem> entries = selectedEntries();
    if (entries.isEmpty()) {
        m_services.toasts.showInfo(QStringLiteral("请先选择要压缩的文件或文件夹"));
        return;
    }
    QStringList names;
    for (const FileItem &item : entries)
        names.append(item.name);
    m_tasks.start(runCompress(this, names));
}

QCoro::Task<> FileOperations::runCompress(FileOperations *self, QStringList names) {
    self->m_services.toasts.showInfo(QStringLiteral("正在压缩文件..."));
    const QString folder = self->m_page.currentPath();
    cloud::ServersApi api(self->m_services.api);
    try {
        co_await self->m_tasks.guard(api.compressFiles(self->m_page.serverId(), folder, names));
    } catch (const std::exception &) {
        co_return;
    }
    self->m_page.invalidateCache(folder);
    self->m_services.toasts.showSuccess(QStringLiteral("压缩成功"));
    self->m_page.refreshCurrentFolder();
}

void FileOperations::decompressFile(const FileItem &entry) {
    if (!isArchive(entry.type)) {
        m_services.toasts.showWarning(QStringLiteral("只能解压 ZIP、RAR、7Z 或 TAR.GZ 文件"));
        return;
    }
    m_tasks.start(runDecompress(QPointer(this), entry));
}

QCoro::Task<> FileOperations::runDecompress(QPointer<FileOperations> self, FileItem entry) {
    const QString folder = self->m_page.currentPath();
    auto onCompleted = [self, folder] {
        if (self)
            self->reload(folder);
    };
    co_await cloud::DecompressWaitingDialog::show(&self->m_page, &self->m_services.api, folder, entry.name, onCompleted,
                                                  self->m_page.serverId());
}

// Download and open.

void FileOperations::downloadFile(const FileItem &entry) {
    if (entry.isFolder()) {
        m_services.toasts.showInfo(QStringLiteral("文件夹不能下载"));
        return;
    }
    m_tasks.start(runDownload(this, entry));
}

QCoro::Task<> FileOperations::runDownload(FileOperations *self, FileItem entry) {
    cloud::ServersApi api(self->m_services.api.quiet());
    QString link;
    QString error;
    try {
        link = co_await self->m_tasks.guard(api.getDownloadFileUrl(self->m_page.serverId(), entry.path));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isNull()) {
        self->m_services.toasts.showError(QStringLiteral("获取下载链接失败: ") + error);
        co_return;
    }
    if (link.isEmpty()) {
        self->m_services.toasts.showError(QStringLiteral("获取下载链接失败"));
        co_return;
    }
    if (self->m_pickers.download)
        self->m_pickers.download(entry.name, link);
}

void FileOperations::openFile(const FileItem &entry) {
    if (entry.isFolder()) {
        m_page.enterFolder(entry);
        return;
    }
    if (entry.type == FileType::image || entry.type == FileType::video) {
        if (entry.url && !entry.url->isEmpty())
            cloud::FilePreview::show(&m_page, m_services.images, entry.name, entry.type, *entry.url);
        return;
    }
    if (cloud::isTextFile(entry.type)) {
        cloud::FileEditorRequest request;
        request.path = entry.path;
        request.isEdit = true;
        request.serverId = m_page.serverId();
        request.fileName = entry.name;
        request.onSaved = [] {};
        cloud::FileEditor::show(&m_page, m_services.api, m_services.toasts, std::move(request));
        return;
    }
    m_services.toasts.showInfo(QStringLiteral("暂不支持打开此类型的文件"));
}

// Uploads.

void FileOperations::uploadFile() { m_tasks.start(runUpload(this)); }

QCoro::Task<> FileOperations::runUpload(FileOperations *self) {
    // Not for the waits, which the guard covers: a picker runs its own event loop, and the page may go there.
    const TaskScope::Life life = self->m_tasks.life();
    const std::optional<cloud::UploadType> type =
        co_await self->m_tasks.guard(cloud::UploadTypeDialog::show(&self->m_page));
    if (!type || *type == cloud::UploadType::cancel)
        co_return;
    if (*type == cloud::UploadType::files) {
        const QStringList picked = self->m_pickers.files ? self->m_pickers.files() : QStringList();
        if (!life)
            co_return;
        QList<LocalUploadFile> files;
        for (const QString &path : picked) {
            const QFileInfo info(path);
            files.append({path, info.fileName(), info.size()});
        }
        self->handleFilesSelected(files);
        co_return;
    }
    const QString folder = self->m_pickers.folder ? self->m_pickers.folder() : QString();
    if (life && !folder.isEmpty())
        self->handleFolderSelected(folder);
}

namespace {

// Depth first, in listing order, following links. `onPath` holds the real folders from the chosen one down to
// `dir`: a link back to one of them would never end, so it is left out and the walk goes on beside it.
bool walkUploadFolder(const QDir &root, const QString &dir, QStringList &onPath, QList<LocalUploadFile> &out) {
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isDir()) {
            const QString real = info.canonicalFilePath();
            if (real.isEmpty() || onPath.contains(real))
                continue;
            onPath.append(real);
            const bool walked = walkUploadFolder(root, info.absoluteFilePath(), onPath, out);
            onPath.removeLast();
            if (!walked)
                return false;
        } else if (info.isFile()) {
            if (!info.isReadable())
                return false;
            out.append({info.absoluteFilePath(), root.relativeFilePath(info.absoluteFilePath()), info.size()});
        }
        // Anything else (a dangling link, a device) holds nothing to send.
    }
    return true;
}

} // namespace

std::optional<QList<LocalUploadFile>> FileOperations::getAllFilesFromFolder(const QString &folder) {
    const QDir root(folder);
    if (folder.isEmpty() || !root.exists())
        return QList<LocalUploadFile>();
    if (!root.isReadable())
        return std::nullopt;
    QList<LocalUploadFile> out;
    QStringList onPath{QFileInfo(root.absolutePath()).canonicalFilePath()};
    if (!walkUploadFolder(root, root.absolutePath(), onPath, out))
        return std::nullopt;
    return out;
}

void FileOperations::handleFolderSelected(const QString &folder) {
    const QDir root(folder);
    if (!folder.isEmpty() && root.exists() && !root.isReadable())
        return;
    // An empty folder is told at once; a tree is walked off the UI thread, since a large one takes a while.
    if (folder.isEmpty() || !root.exists() ||
        root.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        m_services.toasts.showInfo(QStringLiteral("文件夹为空或未选择文件"));
        return;
    }
    m_tasks.start(runFolderUpload(this, folder));
}

QCoro::Task<> FileOperations::runFolderUpload(FileOperations *self, QString folder) {
    using Walk = std::optional<QList<LocalUploadFile>>;
    auto promise = std::make_shared<QPromise<Walk>>();
    QFuture<Walk> walked = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, folder] {
        promise->addResult(getAllFilesFromFolder(folder));
        promise->finish();
    });
    const Walk files = co_await self->m_tasks.guard(std::move(walked));
    if (!files)
        co_return;
    if (files->isEmpty()) {
        self->m_services.toasts.showInfo(QStringLiteral("文件夹为空或未选择文件"));
        co_return;
    }
    self->handleFilesSelected(*files);
}

void FileOperations::handleFilesSelected(const QList<LocalUploadFile> &files) { m_page.uploadFiles(files); }

void FileOperations::showFtpInfo() {
    const cloud::CloudServerConstPtr server = m_services.servers.getServerById(m_page.serverId());
    if (server)
        m_tasks.start(cloud::FtpInfoDialog::show(&m_page, server.get(), m_services));
}

} // namespace kivo
