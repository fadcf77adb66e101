#include "cloud_server/server_manage/database/server_database_page.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/database/create_database_dialog.h"
#include "cloud_server/server_manage/database/database_card.h"
#include "cloud_server/server_manage/database/database_details_dialog.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/cloud_server_page_title.h"
#include "cloud_server/widgets/load_state_view.h"
#include "cloud_server/widgets/loading/database_list_skeleton.h"
#include "controls/app_button.h"
#include "dialogs/confirm_dialog.h"
#include "navigation/navigator.h"
#include "services/cloud_server/cloud_server_store.h"
#include "style/app_style.h"
#include "theme/theme_helper.h"
#include "theme/tokens/spacing.h"
#include "theme/tokens/status_colors.h"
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

ServerDatabasePage::ServerDatabasePage(ServerManageServices services, QString serverId, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_serverId(std::move(serverId)) {
    setObjectName(QStringLiteral("serverDatabasePage"));
    const Spacing &space = tokens::spacing();
    auto *column = new QVBoxLayout(this);
    // The title runs the page's full width, as on the other pages of a server; the content is inset.
    column->setContentsMargins(0, 0, 0, space.l);
    column->setSpacing(space.l);
    column->addWidget(new CloudServerPageTitle(QStringLiteral("数据库"),
                                               QStringLiteral("使用前确保您的服务器涉及到MySQL数据库存储"),
                                               QStringLiteral("storage"), this));
    auto *scroll = verticalScrollArea();
    m_listView = new QWidget;
    AppStyle::setSurface(m_listView, AppStyle::Surface::transparent);
    m_list = new QVBoxLayout(m_listView);
    // Room under the last card, so the bar laid over the list's lower edge covers none of it.
    m_list->setContentsMargins(0, 0, 0, cloud_metrics::kListBarRoom);
    m_list->setSpacing(space.m);
    m_list->addStretch(1);
    scroll->setWidget(m_listView);
    LoadStateView::Options look;
    look.onRetry = [this] { reload(); };
    look.page = LoadStateView::PageLook{QStringLiteral("加载数据库失败"), QStringLiteral("dns"),
                                        QStringLiteral("暂无数据库"), QStringLiteral("升级"), [this] {
                                            m_services.navigator.go(QStringLiteral("/cloud-server/manage/") +
                                                                    m_serverId + QStringLiteral("/upgrade"));
                                        }};
    m_area = new LoadStateView(new DatabaseListSkeleton, scroll, look, this);
    auto *inset = new QHBoxLayout;
    inset->setContentsMargins(space.xxl, 0, space.xxl, 0);
    inset->addWidget(m_area);
    column->addLayout(inset, 1);
    m_bar = buildBar();
    m_area->installEventFilter(this);
    reload();
}

QLabel *ServerDatabasePage::errorText() const { return m_area->errorLabel(); }

QLabel *ServerDatabasePage::emptyHint() const { return m_area->emptyLabel(); }

QWidget *ServerDatabasePage::upgradeButton() const { return m_area->emptyAction(); }

bool ServerDatabasePage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeBar();
    return QWidget::eventFilter(watched, event);
}

void ServerDatabasePage::placeBar() {
    const int height = m_bar->sizeHint().height();
    m_bar->setGeometry(0, m_area->height() - height, m_area->width(), height);
    m_bar->raise();
}

QWidget *ServerDatabasePage::buildBar() {
    auto *bar = new QWidget(m_area);
    AppStyle::setSurface(bar, AppStyle::Surface::card);
    const Spacing &space = tokens::spacing();
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(space.l, space.s, space.s, space.s);
    m_count = new QLabel(bar);
    AppStyle::setTextRole(m_count, AppStyle::TextRole::secondary);
    row->addWidget(m_count, 1);
    AppButtonOptions create;
    create.text = QStringLiteral("新建数据库");
    create.icon = QStringLiteral("add");
    create.onPressed = [this] { openCreateDialog(); };
    m_create = new AppButton(create, bar);
    row->addWidget(m_create);
    return bar;
}

qint64 ServerDatabasePage::limit() const {
    const cloud::CloudServerConstPtr server = m_services.servers.getServerById(m_serverId);
    return server ? server->databaseLimit : 0;
}

bool ServerDatabasePage::isLoading() const { return m_area->isLoading(); }

ServerDatabasePage::View ServerDatabasePage::view() const {
    // The page's views are the load's states, in the same order.
    static_assert(int(View::list) == int(LoadStateView::State::content));
    return View(int(m_area->state()));
}

DatabaseCard *ServerDatabasePage::card(const QString &databaseId) const {
    for (DatabaseCard *row : m_rows.rows())
        if (row->database().id == databaseId)
            return row;
    return nullptr;
}

void ServerDatabasePage::reload() { m_tasks.start(loadDatabases()); }

QCoro::Task<void> ServerDatabasePage::loadDatabases() {
    ApiService *api = &m_services.api;
    const QString serverId = m_serverId;
    auto loading = m_area->load<cloud::ServerDatabase>(
        [api, serverId]() -> QCoro::Task<QList<cloud::ServerDatabase>> {
            co_return co_await cloud::ServersApi(*api).getDatabases(serverId);
        },
        {},
        [this](const QList<cloud::ServerDatabase> &databases) {
            m_databases = databases;
            refresh();
        });
    // The bar keeps the last loaded count while this load runs.
    refresh();
    return loading;
}

void ServerDatabasePage::refresh() {
    const qint64 most = limit();
    m_area->setEmptyText(most == 0 ? QStringLiteral("请前往【升级】页面添加数据库")
                                   : QStringLiteral("点击右下角的【新建数据库】按钮创建数据库"));
    m_area->setEmptyActionVisible(most == 0);
    m_bar->setVisible(most > 0);
    m_bar->raise();
    m_count->setText(QString::number(m_databases.size()) + QStringLiteral(" / ") + QString::number(most) +
                     QStringLiteral("个数据库已为此服务器创建"));
    const auto changes = m_rows.sync(
        m_databases, [](const cloud::ServerDatabase &d) { return d.id; },
        [this](const cloud::ServerDatabase &d) {
            return new DatabaseCard(
                d, [this](const cloud::ServerDatabase &one) { openDetails(one); },
                [this](const cloud::ServerDatabase &one) { deleteDatabase(one); }, m_listView);
        },
        [](DatabaseCard *row, const cloud::ServerDatabase &d) { row->setDatabase(d); });
    for (DatabaseCard *gone : changes.removed)
        gone->deleteLater();
    placeKeyedRows(m_list, m_rows, changes);
    for (DatabaseCard *row : m_rows.rows())
        row->setDeleting(m_deleting.contains(row->database().id));
}

void ServerDatabasePage::openCreateDialog() {
    QPointer self(this);
    CreateDatabaseDialog::show(
        this, m_services.api, m_services.toasts,
        [self] {
            if (self)
                self->reload();
        },
        m_serverId);
}

void ServerDatabasePage::openDetails(const cloud::ServerDatabase &database) {
    QPointer self(this);
    DatabaseDetailsDialog::show(
        this, m_services.api, m_services.toasts, database,
        [self] {
            if (self)
                self->reload();
        },
        m_serverId);
}

void ServerDatabasePage::deleteDatabase(const cloud::ServerDatabase &database) {
    if (m_deleting.contains(database.id))
        return;
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("warning_amber");
    options.iconColor = tokens::status().warning;
    options.onConfirm = [self = QPointer(this), id = database.id, name = database.name]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->runDelete(id, name);
    };
    showConfirmDialog(this, QStringLiteral("删除确认"),
                      QStringLiteral("您确定要删除数据库\"") + database.name + QStringLiteral("\"吗？此操作不可恢复。"),
                      options);
}

QCoro::Task<void> ServerDatabasePage::runDelete(QString databaseId, QString name) {
    m_deleting.insert(databaseId);
    refresh();
    ApiService *api = &m_services.api;
    Toaster *toasts = &m_services.toasts;
    const QString serverId = m_serverId;
    bool ok = true;
    try {
        co_await m_tasks.guard(cloud::ServersApi(*api).deleteDatabase(serverId, databaseId));
    } catch (const std::exception &) {
        ok = false;
    }
    if (ok) {
        toasts->showSuccess(QStringLiteral("数据库\"") + name + QStringLiteral("\"已删除"));
        co_await m_tasks.guard(loadDatabases());
    }
    m_deleting.remove(databaseId);
    refresh();
}

} // namespace kivo
