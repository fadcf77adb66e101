#include "cloud_server/server_manage/backup/server_backup_page.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/backup/backup_card.h"
#include "cloud_server/server_manage/backup/create_backup_dialog.h"
#include "cloud_server/server_manage/backup/delete_backup_dialog.h"
#include "cloud_server/server_manage/backup/restore_backup_dialog.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/backup_list_skeleton.h"
#include "controls/app_button.h"
#include "dialogs/file_download_dialog.h"
#include "models/cloud/cloud_server.h"
#include "navigation/navigator.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/control_sizes.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/type_scale.h"
#include "toasts/toaster.h"
#include "views/keyed_row_layout.h"
#include "views/themed_icon.h"
#include "views/vertical_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kivo {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

} // namespace

QString ServerBackupPage::downloadFileName(const cloud::ServerBackup &backup) {
    const QDate d = backup.created_at.date();
    return backup.name + QLatin1Char('_') +
           QStringLiteral("%1-%2-%3.zip")
               .arg(d.year(), 4, 10, QLatin1Char('0'))
               .arg(d.month(), 2, 10, QLatin1Char('0'))
               .arg(d.day(), 2, 10, QLatin1Char('0'));
}

ServerBackupPage::ServerBackupPage(ServerManageServices services, QString serverId, Fetch fetch, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)), m_fetch(std::move(fetch)) {
    setObjectName(QStringLiteral("serverBackupPage"));
    if (!m_fetch) {
        ApiService *api = &m_services.api;
        m_fetch = [api](QString id) { return cloud::ServersApi(*api).getBackups(std::move(id)); };
    }
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    // The title runs the page's full width, as on the other pages of a server; the content is inset.
    column->setContentsMargins(0, 0, 0, space.l);
    column->setSpacing(space.m);
    column->addWidget(new CloudServerPageTitle(
        QStringLiteral("备份"), QStringLiteral("在此页面可以创建和管理服务器备份，以防服务器数据丢失或损坏"),
        QStringLiteral("backup"), this));

    auto *scroll = verticalScrollArea();
    scroll->setObjectName(QStringLiteral("backupList"));
    auto *holder = new QWidget(scroll);
    AppStyle::setSurface(holder, AppStyle::Surface::transparent);
    m_listColumn = new QVBoxLayout(holder);
    m_listColumn->setContentsMargins(0, 0, 0, cloud_metrics::kListBarRoom);
    m_listColumn->setSpacing(space.m);
    m_listColumn->addStretch();
    scroll->setWidget(holder);
    scroll->viewport()->setAutoFillBackground(false);
    LoadStateView::Options look;
    look.onRetry = [this] { loadBackups(); };
    look.page = LoadStateView::PageLook{QStringLiteral("加载备份失败"), QStringLiteral("backup"),
                                        QStringLiteral("暂无备份"), QStringLiteral("升级"), [this] {
                                            m_services.navigator.go(QStringLiteral("/cloud-server/manage/") +
                                                                    m_serverId + QStringLiteral("/upgrade"));
                                        }};
    m_area = new LoadStateView(new BackupListSkeleton, scroll, look, this);
    m_area->installEventFilter(this);
    auto *inset = new QHBoxLayout;
    inset->setContentsMargins(space.xl, 0, space.xl, 0);
    inset->addWidget(m_area);
    column->addLayout(inset, 1);

    m_bar = buildBar();
    m_tasks.start(load());
}

QLabel *ServerBackupPage::errorLabel() const { return m_area->errorLabel(); }

QWidget *ServerBackupPage::retryButton() const { return m_area->retryButton(); }

QLabel *ServerBackupPage::emptyHint() const { return m_area->emptyLabel(); }

QWidget *ServerBackupPage::upgradeButton() const { return m_area->emptyAction(); }

QWidget *ServerBackupPage::buildBar() {
    auto *bar = new QWidget(m_area);
    bar->setObjectName(QStringLiteral("backupBar"));
    AppStyle::setSurface(bar, AppStyle::Surface::card);
    const Spacing &space = tokens::spacing();
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(space.l, space.s, space.l, space.s);
    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("backupCount"));
    row->addWidget(m_count, 1);
    AppButtonOptions look;
    look.text = QStringLiteral("新建备份");
    look.icon = QStringLiteral("add");
    look.onPressed = [this] { createBackup(); };
    m_newBackup = new AppButton(look, bar);
    m_newBackup->setObjectName(QStringLiteral("newBackup"));
    row->addWidget(m_newBackup);
    return bar;
}

int ServerBackupPage::backupLimit() const {
    const auto record = m_services.servers.getServerById(m_serverId);
    return record ? int(record->backupLimit) : 0;
}

ServerBackupPage::View ServerBackupPage::view() const {
    // The page's views are the load's states, in the same order.
    static_assert(int(View::list) == int(LoadStateView::State::content));
    return View(int(m_area->state()));
}

BackupCard *ServerBackupPage::card(const QString &uuid) const {
    const qsizetype i = m_rows.keys().indexOf(uuid);
    return i < 0 ? nullptr : m_rows.rows().at(i);
}

bool ServerBackupPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_area && event->type() == QEvent::Resize)
        placeBar();
    return QWidget::eventFilter(watched, event);
}

// Laid over the lower edge of the content area.
void ServerBackupPage::placeBar() {
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry(0, m_area->height() - height, m_area->width(), height);
    m_bar->raise();
}

void ServerBackupPage::refresh() {
    const int limit = backupLimit();
    m_area->setEmptyText(limit == 0 ? QStringLiteral("请前往【升级】页面添加备份")
                                    : QStringLiteral("点击右下角的【新建备份】按钮创建备份"));
    m_area->setEmptyActionVisible(limit == 0);
    m_count->setText(QString::number(m_backups.size()) + QStringLiteral(" / ") + QString::number(limit) +
                     QStringLiteral("个备份已为此服务器创建"));
    m_bar->setVisible(limit > 0);
    placeBar();
    syncRows();
}

// Rows stay in place by uuid; only new backups get cards.
void ServerBackupPage::syncRows() {
    BackupCard::Actions actions{[this](const cloud::ServerBackup &b) { restoreBackup(b); },
                                [this](const cloud::ServerBackup &b) { downloadBackup(b); },
                                [this](const cloud::ServerBackup &b) { toggleBackupLock(b); },
                                [this](const cloud::ServerBackup &b) { confirmDelete(b); }};
    QWidget *holder = m_listColumn->parentWidget();
    const auto changes = m_rows.sync(
        m_backups, [](const cloud::ServerBackup &b) { return b.uuid; },
        [&](const cloud::ServerBackup &b) { return new BackupCard(b, actions, holder); },
        [](BackupCard *card, const cloud::ServerBackup &b) { card->setBackup(b); });
    for (BackupCard *gone : changes.removed)
        gone->deleteLater();
    placeKeyedRows(m_listColumn, m_rows, changes);
    for (BackupCard *card : m_rows.rows()) {
        card->setLocking(m_lockingIds.contains(card->backup().uuid));
        card->setDeleting(m_deletingIds.contains(card->backup().uuid));
        card->show();
    }
}

void ServerBackupPage::loadBackups() { m_tasks.start(load()); }

// Only the latest load applies its reply: an older one that ends later would bring back what has changed since.
QCoro::Task<void> ServerBackupPage::load() {
    const Fetch fetch = m_fetch;
    const QString serverId = m_serverId;
    auto loading = m_area->load<cloud::ServerBackup>(
        [fetch, serverId]() -> QCoro::Task<QList<cloud::ServerBackup>> { co_return co_await fetch(serverId); }, {},
        [this](const QList<cloud::ServerBackup> &backups) {
            m_backups = backups;
            refresh();
        });
    // The bar keeps the last loaded count while this load runs.
    refresh();
    return loading;
}

void ServerBackupPage::createBackup() { m_tasks.start(create()); }

QCoro::Task<void> ServerBackupPage::create() {
    auto asking = CreateBackupDialog::show(this, &m_services.api, m_serverId);
    const std::optional<CreateBackupDialog::Result> result = co_await m_tasks.guard(std::move(asking));
    if (!result)
        co_return;
    m_services.toasts.showSuccess(QStringLiteral("备份") + quoted(result->value(QStringLiteral("name"))) +
                                  QStringLiteral("创建成功"));
    loadBackups();
}

void ServerBackupPage::restoreBackup(const cloud::ServerBackup &backup) {
    RestoreBackupDialog::show(this, m_services.api, m_services.toasts, backup, m_serverId);
}

void ServerBackupPage::downloadBackup(const cloud::ServerBackup &backup) { m_tasks.start(download(backup)); }

QCoro::Task<void> ServerBackupPage::download(cloud::ServerBackup backup) {
    Toaster &toasts = m_services.toasts;
    PlatformService *platform = m_services.platform; // the save dialog and the download; none in some tests
    if (!platform)
        co_return;
    // The page says what failed, in its own words: the request layer stays quiet.
    cloud::ServersApi servers(m_services.api.quiet());
    try {
        auto asking = servers.getBackupDownloadUrl(m_serverId, backup.uuid);
        const QString url = co_await m_tasks.guard(std::move(asking));
        if (url.isEmpty()) {
            toasts.showError(QStringLiteral("获取备份下载链接失败"));
            co_return;
        }
        auto downloading = FileDownloadDialog::show(this, downloadFileName(backup), url, platform, &toasts);
        co_await m_tasks.guard(std::move(downloading));
    } catch (const std::exception &e) {
        toasts.showError(QStringLiteral("下载备份失败: ") + errorText(e));
    }
}

void ServerBackupPage::toggleBackupLock(const cloud::ServerBackup &backup) {
    if (m_lockingIds.contains(backup.uuid))
        return;
    m_tasks.start(toggleLock(backup));
}

QCoro::Task<void> ServerBackupPage::toggleLock(cloud::ServerBackup backup) {
    const QString word = backup.is_locked ? QStringLiteral("解锁") : QStringLiteral("锁定");
    m_lockingIds.insert(backup.uuid);
    syncRows();
    cloud::ServersApi servers(m_services.api.quiet());
    std::optional<QString> failure;
    try {
        auto toggling = servers.toggleBackupLock(m_serverId, backup.uuid);
        co_await m_tasks.guard(std::move(toggling));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    m_lockingIds.remove(backup.uuid);
    syncRows();
    if (failure) {
        m_services.toasts.showError(word + QStringLiteral("备份失败: ") + *failure);
        co_return;
    }
    m_services.toasts.showSuccess(QStringLiteral("备份") + quoted(backup.name) + word + QStringLiteral("成功"));
    loadBackups();
}

void ServerBackupPage::confirmDelete(const cloud::ServerBackup &backup) {
    if (backup.is_locked) {
        m_services.toasts.showError(QStringLiteral("此备份已被锁定，无法删除"));
        return;
    }
    QPointer<ServerBackupPage> self(this);
    ApiService *api = &m_services.api;
    const QString serverId = m_serverId;
    auto *dialog = new DeleteBackupDialog(
        this, backup, m_services.toasts, [self, api, serverId, backup] { return remove(self, api, serverId, backup); });
    dialog->open();
}

QCoro::Task<void> ServerBackupPage::remove(QPointer<ServerBackupPage> self, ApiService *api, QString serverId,
                                           cloud::ServerBackup backup) {
    if (self) {
        self->m_deletingIds.insert(backup.uuid);
        self->syncRows();
    }
    cloud::ServersApi servers(api->quiet());
    try {
        auto deleting = servers.deleteBackup(serverId, backup.uuid);
        co_await deleting;
    } catch (...) {
        if (self) {
            self->m_deletingIds.remove(backup.uuid);
            self->syncRows();
        }
        throw;
    }
    if (!self)
        co_return;
    self->m_services.toasts.showSuccess(QStringLiteral("备份") + quoted(backup.name) + QStringLiteral("删除成功"));
    self->m_deletingIds.remove(backup.uuid);
    self->syncRows();
    self->loadBackups();
}

} // namespace kivo
