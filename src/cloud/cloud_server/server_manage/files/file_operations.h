#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/file_item.h"
#include "services/cloud_server/local_upload_file.h"
#include "utils/task_scope.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ServerFilesPage;

// What the file manager does to the entries of the folder it shows: rename, new folder or file, duplicate,
// delete, compress, decompress, download, open, upload and the SFTP details. No failure leaves an operation;
// the request layer has already shown its toast.
class FileOperations : public QObject {
    Q_OBJECT
public:
    // The platform's pickers and the download dialog; tests put their own in.
    struct Pickers {
        std::function<QStringList()> files;
        std::function<QString()> folder;
        std::function<void(const QString &name, const QString &url)> download;
    };

    FileOperations(ServerFilesPage &page, ServerManageServices services);

    void setPickers(Pickers pickers) { m_pickers = std::move(pickers); }

    void renameFile(const cloud::FileItem &entry, bool isFolder);
    void createNewFolder();
    void createNewFile();
    void copyFile(const cloud::FileItem &entry);
    void deleteFile();
    void compressFiles();
    void decompressFile(const cloud::FileItem &entry);
    void downloadFile(const cloud::FileItem &entry);
    void openFile(const cloud::FileItem &entry);
    void uploadFile();
    void handleFolderSelected(const QString &folder);
    void handleFilesSelected(const QList<LocalUploadFile> &files);
    void showFtpInfo();

    // The selected entries in listing order.
    QList<cloud::FileItem> selectedEntries() const;

    static std::optional<QString> renameError(const QString &text, const QString &oldName);
    static std::optional<QString> folderNameError(const QString &text);
    static bool isArchive(cloud::FileType type);
    // Every file below a local folder, named relative to it ("sub/b.txt"), links followed. A link to a folder
    // the walk is already inside is left out. Nothing when the folder or a file cannot be read.
    static std::optional<QList<LocalUploadFile>> getAllFilesFromFolder(const QString &folder);

private:
    static QCoro::Task<> runRename(QPointer<FileOperations> self, cloud::FileItem entry, bool isFolder);
    static QCoro::Task<std::optional<QString>> confirmRename(QPointer<FileOperations> self, cloud::FileItem entry,
                                                             bool isFolder, QString name);
    static QCoro::Task<> runCreateFolder(QPointer<FileOperations> self);
    static QCoro::Task<std::optional<QString>> confirmCreateFolder(QPointer<FileOperations> self, QString name);
    static QCoro::Task<> runCopy(FileOperations *self, cloud::FileItem entry);
    static QCoro::Task<> runDelete(QPointer<FileOperations> self, QList<cloud::FileItem> entries);
    static QCoro::Task<> runCompress(FileOperations *self, QStringList names);
    static QCoro::Task<> runDecompress(QPointer<FileOperations> self, cloud::FileItem entry);
    static QCoro::Task<> runDownload(FileOperations *self, cloud::FileItem entry);
    static QCoro::Task<> runUpload(FileOperations *self);
    static QCoro::Task<> runFolderUpload(FileOperations *self, QString folder);
    void reload(const QString &folder);

    ServerFilesPage &m_page;
    ServerManageServices m_services;
    Pickers m_pickers;
    TaskScope m_tasks;
};

} // namespace kivo
