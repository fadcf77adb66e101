#pragma once

#include "cloud_server/server_manage/server_manage_services.h"
#include "models/cloud/file_item.h"
#include "services/cloud_server/local_upload_file.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;

namespace kivo {

class FileBreadcrumb;
class FileContextMenus;
class FileDropHandler;
class FileOperations;
class FileSelection;
class FileEntriesView;
class FileGridView;
class LoadErrorView;
class FileListModel;
class FileListView;
class FileToolbar;
class LinearLoadingIndicator;
class SelectionRectanglePainter;
class UploadingFilesNotifier;

// The remote file manager of one server: one folder at a time in a grid or a list, a cache of every folder
// listed so moving between folders is instant (the server is asked again quietly), and a back/forward history.
class ServerFilesPage : public QWidget {
    Q_OBJECT
public:
    ServerFilesPage(ServerManageServices services, const QString &serverId, QWidget *parent = nullptr);
    ~ServerFilesPage() override;

    const QString &serverId() const { return m_serverId; }
    const QString &currentPath() const { return m_currentPath; }
    const QStringList &history() const { return m_history; }
    int historyIndex() const { return m_historyIndex; }
    bool isGridView() const { return m_isGridView; }
    bool isLoading() const { return m_isLoading; }
    const QList<cloud::FileItem> &files() const { return m_files; }
    const QSet<QString> &selectedPaths() const { return m_selectedPaths; }
    void setSelectedPaths(const QSet<QString> &paths);
    bool isCached(const QString &folder) const { return m_folderCache.contains(folder); }
    bool isRefreshing(const QString &folder) const { return m_pendingLoads.contains(folder); }

    FileToolbar *toolbar() const { return m_toolbar; }
    FileBreadcrumb *breadcrumb() const { return m_breadcrumb; }
    LinearLoadingIndicator *loadingIndicator() const { return m_loading; }
    FileEntriesView *currentView() const;
    FileGridView *gridView() const { return m_grid; }
    FileListView *listView() const { return m_list; }
    SelectionRectanglePainter *selectionPainter() const { return m_selection; }
    QWidget *fileArea() const;
    FileOperations *operations() const { return m_operations; }
    FileSelection *selector() const { return m_selector; }
    FileContextMenus *menus() const { return m_menus; }
    FileDropHandler *drops() const { return m_drops; }
    QLabel *statusLine() const { return m_status; }
    // Where an entry is drawn now, in this page's coordinates; empty when it is not in sight.
    QRect entryRect(const QString &path) const;

    // Navigation.
    void enterFolder(const cloud::FileItem &folder);
    void navigateToPath(const QString &path);
    void navigateBack();
    void navigateForward();
    void navigateUp();
    void navigateHome();
    void toggleViewMode();

    // Listing and cache, for the operations that change the server's files.
    void loadCurrentFolder();
    void refreshCurrentFolder();
    // Asks the server for `path`; one request per folder at a time, and a request asked for while one runs
    // runs once more after it. Quiet (without showLoading) it replaces the shown list only when it differs and
    // nothing is selected.
    void refreshFolderFromServer(bool showLoading, const QString &path);
    void invalidateCache(const QString &path);
    // Entries moved away: they leave the listing and the selection without a reload.
    void removeEntries(const QSet<QString> &paths);
    static QString getParentDirectory(const QString &path);
    static bool hasFileListChanges(const QList<cloud::FileItem> &before, const QList<cloud::FileItem> &after);

    // Opens the upload list and queues the files for the folder shown; each finished upload refreshes it.
    void uploadFiles(const QList<LocalUploadFile> &files);
    void showUploadList();

signals:
    void fileSecondaryTapped(const kivo::cloud::FileItem &item, const QPoint &globalPosition);
    // A right click on the page outside every entry.
    void backgroundSecondaryTapped(const QPoint &globalPosition);
    void filesDroppedOnFolder(const QList<kivo::cloud::FileItem> &items, const kivo::cloud::FileItem &folder);
    void filesDroppedOnPath(const QList<kivo::cloud::FileItem> &items, const QString &relativePath);
    void filesChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct PendingLoad {
        bool again = false;       // asked for again while running
        bool showLoading = false; // someone asked with the loading bar
    };

    QCoro::Task<> runListing(QString path);
    void addToHistory(const QString &path);
    void goTo(const QString &path);
    void setFiles(const QList<cloud::FileItem> &files);
    void setLoading(bool loading);
    void showListFailure(bool failed);
    void handleFileTap(const cloud::FileItem &item);
    void handleFileDoubleTap(const cloud::FileItem &item);
    void syncSelection();
    void connectView(FileEntriesView *view);

    ServerManageServices m_services;
    QString m_serverId;
    std::unique_ptr<UploadingFilesNotifier> m_ownRows; // when the services bring none
    UploadingFilesNotifier *m_rows;

    QString m_currentPath = QStringLiteral("/");
    QStringList m_history{QStringLiteral("/")};
    int m_historyIndex = 0;
    bool m_isGridView = true;
    QList<cloud::FileItem> m_files;
    QHash<QString, QList<cloud::FileItem>> m_folderCache;
    QHash<QString, PendingLoad> m_pendingLoads;
    QSet<QString> m_selectedPaths;
    bool m_isLoading = false;
    bool m_listFailed = false;

    FileListModel *m_model;
    FileToolbar *m_toolbar;
    FileBreadcrumb *m_breadcrumb;
    LinearLoadingIndicator *m_loading;
    QStackedWidget *m_views;
    FileGridView *m_grid;
    FileListView *m_list;
    LoadErrorView *m_listFailure = nullptr;
    QLabel *m_status;
    SelectionRectanglePainter *m_selection;
    FileOperations *m_operations = nullptr;
    FileSelection *m_selector = nullptr;
    FileContextMenus *m_menus = nullptr;
    FileDropHandler *m_drops = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
