#include "cloud_server/server_manage/files/server_files_page.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/files/file_breadcrumb.h"
#include "cloud_server/server_manage/files/file_context_menus.h"
#include "cloud_server/server_manage/files/file_drop_handler.h"
#include "cloud_server/server_manage/files/file_grid_view.h"
#include "cloud_server/server_manage/files/file_list_model.h"
#include "cloud_server/server_manage/files/file_list_view.h"
#include "cloud_server/server_manage/files/file_operations.h"
#include "cloud_server/server_manage/files/file_selection.h"
#include "cloud_server/server_manage/files/file_toolbar.h"
#include "cloud_server/server_manage/files/linear_loading_indicator.h"
#include "cloud_server/server_manage/files/selection_rectangle_painter.h"
#include "cloud_server/server_manage/files/uploading_files_list.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/uploading_files_notifier.h"
#include "style/app_style.h"
#include "style/pixel_font.h"
#include "theme/theme_helper.h"
#include "theme/tokens/file_manager_look.h"
#include "theme/tokens/spacing.h"
#include "views/load_error_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {

using cloud::FileItem;

ServerFilesPage::ServerFilesPage(ServerManageServices services, const QString &serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(serverId) {
    setObjectName(QStringLiteral("serverFilesPage"));
    if (!m_services.uploadingFiles)
        m_ownRows = std::make_unique<UploadingFilesNotifier>();
    m_rows = m_services.uploadingFiles ? m_services.uploadingFiles : m_ownRows.get();
    m_model = new FileListModel(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_operations = new FileOperations(*this, m_services);
    FileToolbarActions toolbar;
    toolbar.onCreateFolder = [this] { m_operations->createNewFolder(); };
    toolbar.onCreateFile = [this] { m_operations->createNewFile(); };
    toolbar.onUpload = [this] { m_operations->uploadFile(); };
    toolbar.onShowFtpInfo = [this] { m_operations->showFtpInfo(); };
    toolbar.onToggleView = [this] { toggleViewMode(); };
    m_toolbar = new FileToolbar(*m_rows, m_services.servers, m_services.toasts, toolbar, this);
    column->addWidget(m_toolbar);
    FileBreadcrumbActions bar;
    bar.onBack = [this] { navigateBack(); };
    bar.onForward = [this] { navigateForward(); };
    bar.onUp = [this] { navigateUp(); };
    bar.onHome = [this] { navigateHome(); };
    bar.onRefresh = [this] { refreshCurrentFolder(); };
    bar.onNavigate = [this](const QString &folder) { navigateToPath(folder); };
    bar.onFilesDropped = [this](const QList<FileItem> &items, const QString &relativePath) {
        emit filesDroppedOnPath(items, relativePath);
    };
    m_breadcrumb = new FileBreadcrumb(bar, this);
    column->addWidget(m_breadcrumb);
    m_loading = new LinearLoadingIndicator(this);
    column->addWidget(m_loading);
    m_views = new QStackedWidget(this);
    m_grid = new FileGridView(*m_model, m_views);
    m_list = new FileListView(*m_model, m_views);
    m_views->addWidget(m_grid);
    m_views->addWidget(m_list);
    m_listFailure = new LoadErrorView(
        QStringLiteral("文件列表加载失败"), [this] { refreshCurrentFolder(); }, m_views);
    m_listFailure->setObjectName(QStringLiteral("fileListFailure"));
    m_views->addWidget(m_listFailure);
    connectView(m_grid);
    connectView(m_list);
    column->addWidget(m_views, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("fileStatusLine"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(pixelFont(m_status->font(), tokens::fileManager().headerTextSize, false));
    m_status->setContentsMargins(tokens::spacing().l, tokens::spacing().xs, tokens::spacing().l, tokens::spacing().xs);
    AppStyle::setTextRole(m_status, AppStyle::TextRole::secondary);
    m_status->hide();
    column->addWidget(m_status);
    m_selection = new SelectionRectanglePainter(this);
    m_selection->hide();
    m_selector = new FileSelection(*this, m_views);
    m_menus = new FileContextMenus(*this, *m_operations, *m_selector);
    m_drops = new FileDropHandler(*this, *m_operations, m_services);
    for (FileEntriesView *view : {static_cast<FileEntriesView *>(m_grid), static_cast<FileEntriesView *>(m_list)}) {
        m_selector->watchView(view);
        m_drops->watchView(view);
    }
    setFocusPolicy(Qt::ClickFocus);
    m_toolbar->setGridView(m_isGridView);
    loadCurrentFolder();
}

ServerFilesPage::~ServerFilesPage() {
    // Leaving the file manager cancels every upload, right after the page has gone.
    CloudServerStore *servers = &m_services.servers;
    QMetaObject::invokeMethod(
        servers, [servers] { servers->cancelAllFileUploads(); }, Qt::QueuedConnection);
}

void ServerFilesPage::connectView(FileEntriesView *view) {
    connect(view, &FileEntriesView::fileTap, this, &ServerFilesPage::handleFileTap);
    connect(view, &FileEntriesView::fileDoubleTap, this, &ServerFilesPage::handleFileDoubleTap);
    connect(view, &FileEntriesView::fileSecondaryTap, this, &ServerFilesPage::fileSecondaryTapped);
    connect(view, &FileEntriesView::filesDroppedOnFolder, this, &ServerFilesPage::filesDroppedOnFolder);
    connect(view, &FileEntriesView::selectionRequested, this, &ServerFilesPage::setSelectedPaths);
    connect(view, &FileEntriesView::areaMenuRequested, this, &ServerFilesPage::backgroundSecondaryTapped);
    connect(view, &FileEntriesView::parentFolderRequested, this, &ServerFilesPage::navigateUp);
}

FileEntriesView *ServerFilesPage::currentView() const {
    return m_isGridView ? static_cast<FileEntriesView *>(m_grid) : m_list;
}

QWidget *ServerFilesPage::fileArea() const { return m_views; }

QRect ServerFilesPage::entryRect(const QString &path) const { return currentView()->entryRect(path, this); }

void ServerFilesPage::setSelectedPaths(const QSet<QString> &paths) {
    m_selectedPaths = paths;
    syncSelection();
}

void ServerFilesPage::syncSelection() {
    m_grid->setSelectedPaths(m_selectedPaths);
    m_list->setSelectedPaths(m_selectedPaths);
    m_status->setVisible(!m_selectedPaths.isEmpty());
    if (m_selectedPaths.isEmpty())
        m_toolbar->setDeleteAction(nullptr);
    else
        m_toolbar->setDeleteAction([this] { m_operations->deleteFile(); });
    m_status->setText(QStringLiteral("已选择 ") + QString::number(m_selectedPaths.size()) + QStringLiteral(" 个文件"));
}

void ServerFilesPage::setFiles(const QList<FileItem> &files) {
    m_files = files;
    m_model->setFiles(files);
    // Entries gone from the listing (deleted, moved) leave the selection too.
    QSet<QString> listed;
    for (const FileItem &item : files)
        listed.insert(item.path);
    if (!(m_selectedPaths - listed).isEmpty()) {
        m_selectedPaths &= listed;
        syncSelection();
    }
    emit filesChanged();
}

void ServerFilesPage::setLoading(bool loading) {
    m_isLoading = loading;
    m_loading->setLoading(loading);
}

void ServerFilesPage::handleFileTap(const FileItem &item) { m_selector->tap(item); }

void ServerFilesPage::handleFileDoubleTap(const FileItem &item) {
    if (item.isFolder()) {
        enterFolder(item);
        return;
    }
    // After the click has been handled through, and only while the page is still there.
    QTimer::singleShot(0, this, [this, item] { m_operations->openFile(item); });
}

void ServerFilesPage::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        emit backgroundSecondaryTapped(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

void ServerFilesPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The entries listen to the keyboard from the start (arrows, Ctrl+A), not only after a click into them.
    currentView()->setFocus(Qt::OtherFocusReason);
}

void ServerFilesPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_selection->setGeometry(rect());
}

// Listing and cache.

void ServerFilesPage::loadCurrentFolder() {
    const QString path = m_currentPath;
    m_selectedPaths.clear();
    syncSelection();
    const auto cached = m_folderCache.constFind(path);
    if (cached != m_folderCache.cend()) {
        showListFailure(false);
        setFiles(*cached);
        setLoading(false);
        refreshFolderFromServer(false, path);
        return;
    }
    setLoading(true);
    refreshFolderFromServer(true, path);
}

void ServerFilesPage::refreshCurrentFolder() { refreshFolderFromServer(true, m_currentPath); }

void ServerFilesPage::refreshFolderFromServer(bool showLoading, const QString &path) {
    if (showLoading && path == m_currentPath)
        setLoading(true);
    const auto running = m_pendingLoads.find(path);
    if (running != m_pendingLoads.end()) {
        // The running request may predate the caller's change: ask once more after it.
        running->again = true;
        running->showLoading |= showLoading;
        return;
    }
    m_pendingLoads.insert(path, PendingLoad{false, showLoading});
    m_tasks.start(runListing(path));
}

QCoro::Task<> ServerFilesPage::runListing(QString path) {
    cloud::ServersApi api(m_services.api);
    const QString serverId = m_serverId;
    while (true) {
        PendingLoad &pending = m_pendingLoads[path];
        const bool showLoading = pending.showLoading;
        pending.again = false;
        pending.showLoading = false;
        bool failed = false;
        QList<FileItem> items;
        try {
            const QList<cloud::ServerFile> listing = co_await m_tasks.guard(api.getFilesList(serverId, path));
            items = FileItem::fromListing(listing, path);
        } catch (const std::exception &) {
            failed = true; // the request layer has shown its toast
        }
        const bool current = path == m_currentPath;
        // A folder shown afresh that did not list says so, rather than showing the folder before it or nothing;
        // a background refresh that failed keeps what shows.
        if (current && showLoading)
            showListFailure(failed);
        if (!failed) {
            m_folderCache.insert(path, items);
            if (current && showLoading)
                setFiles(items);
            else if (current && m_selectedPaths.isEmpty() && hasFileListChanges(m_files, items))
                setFiles(items);
        }
        const PendingLoad after = m_pendingLoads.value(path);
        if (current && showLoading && !after.showLoading)
            setLoading(false);
        if (!after.again) {
            m_pendingLoads.remove(path);
            co_return;
        }
    }
}

bool ServerFilesPage::hasFileListChanges(const QList<FileItem> &before, const QList<FileItem> &after) {
    if (before.size() != after.size())
        return true;
    QHash<QString, const FileItem *> byPath;
    for (const FileItem &item : before)
        byPath.insert(item.path, &item);
    for (const FileItem &item : after) {
        const FileItem *old = byPath.value(item.path);
        if (!old || old->size != item.size || old->modified != item.modified ||
            old->modified.timeSpec() != item.modified.timeSpec())
            return true;
    }
    return false;
}

void ServerFilesPage::invalidateCache(const QString &path) {
    m_folderCache.remove(path);
    const QString parent = getParentDirectory(path);
    if (parent != path)
        m_folderCache.remove(parent);
}

void ServerFilesPage::removeEntries(const QSet<QString> &paths) {
    QList<FileItem> kept;
    for (const FileItem &item : m_files)
        if (!paths.contains(item.path))
            kept.append(item);
    m_selectedPaths -= paths;
    setFiles(kept);
    syncSelection();
}

QString ServerFilesPage::getParentDirectory(const QString &path) {
    QString p = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    if (p == QLatin1String("/"))
        return p;
    const qsizetype cut = p.lastIndexOf(QLatin1Char('/'), p.size() - 2);
    return cut < 0 ? QStringLiteral("/") : p.left(cut + 1);
}

// Navigation.

void ServerFilesPage::addToHistory(const QString &path) {
    if (m_historyIndex < m_history.size() - 1)
        m_history.resize(m_historyIndex + 1);
    m_history.append(path);
    m_historyIndex = int(m_history.size()) - 1;
}

void ServerFilesPage::goTo(const QString &path) {
    m_currentPath = path;
    m_selectedPaths.clear();
    if (!m_folderCache.contains(path))
        setFiles({});
    m_breadcrumb->setPath(path);
    loadCurrentFolder();
}

void ServerFilesPage::enterFolder(const FileItem &folder) {
    QString target = folder.path;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    addToHistory(target);
    goTo(target);
}

void ServerFilesPage::navigateToPath(const QString &path) {
    if (path == m_currentPath)
        return;
    addToHistory(path);
    goTo(path);
}

void ServerFilesPage::navigateHome() { navigateToPath(QStringLiteral("/")); }

void ServerFilesPage::navigateUp() {
    if (m_currentPath == QLatin1String("/"))
        return;
    const QString parent = getParentDirectory(m_currentPath);
    addToHistory(parent);
    goTo(parent);
}

void ServerFilesPage::navigateBack() {
    if (m_historyIndex <= 0)
        return;
    --m_historyIndex;
    goTo(m_history[m_historyIndex]);
}

void ServerFilesPage::navigateForward() {
    if (m_historyIndex >= m_history.size() - 1)
        return;
    ++m_historyIndex;
    goTo(m_history[m_historyIndex]);
}

void ServerFilesPage::showListFailure(bool failed) {
    m_listFailed = failed;
    if (failed) {
        m_selectedPaths.clear();
        setFiles({});
        syncSelection();
    }
    m_views->setCurrentWidget(failed ? static_cast<QWidget *>(m_listFailure) : currentView());
}

void ServerFilesPage::toggleViewMode() {
    const bool hadFocus = currentView()->hasFocus();
    m_isGridView = !m_isGridView;
    if (!m_listFailed)
        m_views->setCurrentWidget(currentView());
    if (hadFocus)
        currentView()->setFocus(Qt::OtherFocusReason);
    m_toolbar->setGridView(m_isGridView);
}

// Uploads.

void ServerFilesPage::showUploadList() { m_toolbar->showUploadList(); }

void ServerFilesPage::uploadFiles(const QList<LocalUploadFile> &files) {
    if (files.isEmpty())
        return;
    showUploadList();
    QPointer<ServerFilesPage> self(this);
    UploadingFilesList::addFiles(*m_rows, m_services.servers, m_services.toasts, files, m_serverId, m_currentPath,
                                 [self] {
                                     if (!self)
                                         return;
                                     self->invalidateCache(self->m_currentPath);
                                     self->refreshCurrentFolder();
                                 });
}

} // namespace kivo
