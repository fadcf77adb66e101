#include "pages/channel/channel_page.h"

#include "dialogs/confirm_dialog.h"
#include "navigation/navigator.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_skeleton.h"
#include "pages/channel/widgets/create_channel_dialog.h"
#include "pages/channel/widgets/create_group_dialog.h"
#include "popups/custom_context_menu.h"
#include "services/channel/channel_provider.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"
#include "views/drag_and_drop/drag_and_drop_lists.h"
#include "views/load_error_view.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>

namespace kivo {

ChannelPage::ChannelPage(Services services, ChannelSettingsOpeners openers, ChannelInviteOpener invite, QWidget *parent)
    : RouteShell(parent), m_services(services), m_openers(std::move(openers)), m_invite(std::move(invite)),
      m_channelApi(services.api), m_groupApi(services.api), m_sonApi(services.api) {
    setObjectName(QStringLiteral("ChannelPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_columnStack = new QStackedWidget(this);
    m_columnStack->setFixedWidth(kColumnWidth);
    m_columnStack->addWidget(new ChannelSkeleton(m_columnStack));
    m_column = new ChannelColumn(services.images, columnCallbacks(), m_columnStack);
    m_columnStack->addWidget(m_column);
    row->addWidget(m_columnStack);
    row->addWidget(outlet(), 1);

    QPointer self(this);
    m_column->tree()->setOnItemReorder([self](int oldItem, int oldList, int newItem, int newList) {
        if (self)
            self->onItemReorder(oldItem, oldList, newItem, newList);
    });
    m_column->tree()->setOnListReorder([self](int oldList, int newList) {
        if (self)
            self->onListReorder(oldList, newList);
    });

    m_header = new ChannelHeader({services.api, services.channels, services.user, services.navigator, services.toasts},
                                 m_openers, m_invite, m_column);
    m_column->setHeader(m_header);

    m_pushHandle = m_services.webSocket.addListener(kExitPreviewPush, [self](const QJsonObject &body) {
        if (self)
            self->onChannelExitPreview(body);
    });
    connect(&m_services.channels, &ChannelProvider::permissionChanged, this, [this] {
        if (m_state.channel())
            buildTree();
    });
    // Names saved in the settings show here at once; the tree is not loaded again.
    connect(&m_services.channels, &ChannelProvider::serverRenamed, this,
            [this](const QString &channelId, const QString &name) {
                if (m_state.renameServer(channelId, name))
                    updateHeader();
            });
    connect(&m_services.channels, &ChannelProvider::groupRenamed, this,
            [this](const QString &channelId, const QString &groupId, const QString &name) {
                if (channelId == m_state.channelId() && m_state.renameGroup(groupId, name))
                    m_column->renameGroup(groupId, name);
            });
    connect(&m_services.channels, &ChannelProvider::channelSonRenamed, this,
            [this](const QString &channelId, const QString &channelSonId, const QString &name) {
                if (channelId == m_state.channelId() && m_state.renameChannelSon(channelSonId, name))
                    m_column->renameChannelSon(channelSonId, name);
            });
}

ChannelPage::~ChannelPage() { m_services.webSocket.removeListener(kExitPreviewPush, m_pushHandle); }

ChannelColumn::Callbacks ChannelPage::columnCallbacks() {
    QPointer self(this);
    ChannelColumn::Callbacks callbacks;
    callbacks.select = [self](const QString &sonId) {
        if (self)
            self->selectChannel(sonId);
    };
    callbacks.channelMenu = [self](const QString &sonId, QPoint position) {
        if (self)
            self->showChannelContextMenu(sonId, position);
    };
    callbacks.invite = [self](const QString &sonId) {
        if (self)
            self->openInvite(sonId);
    };
    callbacks.settings = [self](const QString &sonId) {
        if (self)
            self->openChannelSettings(sonId);
    };
    callbacks.createChannel = [self](const QString &groupId) {
        if (self)
            self->openCreateChannel(groupId);
    };
    callbacks.groupMenu = [self](const QString &groupId, QPoint position) {
        if (self)
            self->showGroupContextMenu(groupId, position);
    };
    callbacks.expansionChanged = [self](const QString &groupName, bool open) {
        if (self)
            self->m_state.setExpanded(groupName, open);
    };
    return callbacks;
}

bool ChannelPage::isPreview() const { return m_state.isPreview(); }

bool ChannelPage::isEditable() const { return m_state.isEditable(m_services.channels.permission()); }

void ChannelPage::onRouteStateChanged() {
    const RouteState &state = routeState();
    const QString channelId = state.param(QStringLiteral("channelId"));
    std::optional<QString> subChannel = state.params.contains(QStringLiteral("subChannel"))
                                            ? std::optional<QString>(state.param(QStringLiteral("subChannel")))
                                            : std::nullopt;
    if (channelId != m_state.channelId() || m_loads.isCurrent(0)) {
        m_state.setRoute(channelId, std::move(subChannel));
        initData();
        return;
    }
    m_state.setSubChannel(std::move(subChannel));
    m_column->updateSelection(m_state.subChannel());
    updateHeader();
}

void ChannelPage::initData() { m_tasks.start(runInitData(m_loads.next())); }

QCoro::Task<void> ChannelPage::runInitData(quint64 ticket) {
    m_state.setLoading(true);
    // A reload keeps the tree on screen; another server shows the placeholder until it arrives.
    if (!m_state.holdsRoutedServer())
        m_columnStack->setCurrentIndex(0);
    const QString channelId = m_state.channelId();
    try {
        auto permissions = m_services.channels.loadChannelPermission(channelId);
        co_await m_tasks.guard(std::move(permissions));
        if (!m_loads.isCurrent(ticket))
            co_return;
        auto request = m_channelApi.getChannel(channelId);
        std::optional<Channel> channel = co_await m_tasks.guard(std::move(request));
        // A reply for a server the route has left is dropped.
        if (!m_loads.isCurrent(ticket))
            co_return;
        m_state.takeChannel(std::move(channel));
        showColumn();
    } catch (const std::exception &e) {
        if (!m_loads.isCurrent(ticket))
            co_return;
        m_state.setLoading(false);
        qDebug().noquote() << QStringLiteral("加载频道数据失败: ") + QString::fromUtf8(e.what());
        // A reload keeps the tree shown; the tree of a server the route has left never stands for this one, nor
        // does an empty column: the failure shows with 重试.
        if (m_state.holdsRoutedServer()) {
            m_columnStack->setCurrentIndex(1);
        } else {
            m_state.dropOtherServer();
            showColumn();
            if (!m_loadError) {
                m_loadError = new LoadErrorView(
                    QStringLiteral("服务器加载失败"), [this] { initData(); }, m_columnStack);
                m_columnStack->addWidget(m_loadError);
            }
            m_columnStack->setCurrentWidget(m_loadError);
        }
    }
}

void ChannelPage::showColumn() {
    m_columnStack->setCurrentIndex(1);
    const std::optional<Channel> &channel = m_state.channel();
    m_column->showBanner(channel ? channel->background : std::nullopt);
    updateHeader();
    buildTree();
}

void ChannelPage::buildTree() { m_column->showTree(m_state, m_services.channels.permission()); }

void ChannelPage::updateHeader() {
    ChannelHeader::State state;
    state.backgroundOpacity = m_state.headerOpacity();
    state.channelName = m_state.serverName();
    state.channelId = m_state.channelId();
    state.subChannel = m_state.subChannel();
    QPointer self(this);
    state.onRefresh = [self] {
        if (self)
            self->initData();
    };
    state.isPreview = isPreview();
    const std::optional<Channel> &channel = m_state.channel();
    state.createUser = channel ? channel->createUser.value_or(QString()) : QString();
    m_header->setState(state);
}

void ChannelPage::selectChannel(const QString &channelSonId) {
    m_services.navigator.go(QStringLiteral("/channel/") + m_state.channelId() + QLatin1Char('/') + channelSonId);
}

const ChannelGroup *ChannelPage::groupForAction(const QString &groupId) const {
    // A reload since the menu opened may have taken the group away.
    const ChannelGroup *group = m_state.groupById(groupId);
    if (!group)
        m_services.toasts.showError(QStringLiteral("分组未找到"));
    return group;
}

QStringList ChannelPage::groupMenuEntries() const {
    return ChannelPageState::groupMenuEntries(m_services.channels.permission());
}

QStringList ChannelPage::channelMenuEntries(const QString &channelSonId) const {
    return ChannelPageState::channelMenuEntries(m_services.channels.permission(), channelSonId);
}

void ChannelPage::showGroupContextMenu(const QString &groupId, QPoint windowPosition) {
    if (isPreview())
        return;
    QPointer self(this);
    QList<ChannelMenuEntry> entries;
    for (const QString &key : groupMenuEntries()) {
        if (key == ChannelPageState::kCreateGroup)
            entries.append({QStringLiteral("create_new_folder"), key, [self] {
                                if (self)
                                    (new CreateGroupDialog(self, self->m_services.api, self->m_state.channelId(),
                                                           self->refreshAction()))
                                        ->open();
                            }});
        else if (key == ChannelPageState::kEditGroup)
            entries.append({QStringLiteral("edit"), key, [self, groupId] {
                                const ChannelGroup *group = self ? self->groupForAction(groupId) : nullptr;
                                if (!group || !self->m_openers.group)
                                    return;
                                self->m_openers.group(self, group->id, group->name, self->m_state.channelId(),
                                                      self->updatedAction());
                            }});
        else if (key == ChannelPageState::kCreateChannel)
            entries.append({QStringLiteral("add_box"), key, [self, groupId] {
                                if (self && self->groupForAction(groupId))
                                    self->openCreateChannel(groupId);
                            }});
        else if (key == ChannelPageState::kDeleteGroup)
            entries.append({QStringLiteral("delete"), key,
                            [self, groupId] {
                                if (self)
                                    self->deleteGroup(groupId);
                            },
                            true});
    }
    openMenu(entries, windowPosition);
}

void ChannelPage::showChannelContextMenu(const QString &channelSonId, QPoint windowPosition) {
    if (isPreview())
        return;
    QPointer self(this);
    QList<ChannelMenuEntry> entries;
    for (const QString &key : channelMenuEntries(channelSonId)) {
        if (key == ChannelPageState::kInvite)
            entries.append({QStringLiteral("person_add"), key, [self, channelSonId] {
                                if (self)
                                    self->openInvite(channelSonId);
                            }});
        else if (key == ChannelPageState::kEditChannel)
            entries.append({QStringLiteral("edit"), key, [self, channelSonId] {
                                if (self)
                                    self->openChannelSettings(channelSonId);
                            }});
        else if (key == ChannelPageState::kDeleteChannel)
            entries.append({QStringLiteral("delete"), key,
                            [self, channelSonId] {
                                if (self)
                                    self->deleteChannel(channelSonId);
                            },
                            true});
    }
    openMenu(entries, windowPosition);
}

ConfirmDialog *ChannelPage::deleteGroup(const QString &groupId) {
    const ChannelGroup *group = groupForAction(groupId);
    if (!group)
        return nullptr;
    return confirmDelete(ChannelPageState::kDeleteGroup,
                         QStringLiteral("确定要删除分组\"") + group->name +
                             QStringLiteral("\"吗？该分组下的所有频道也会被删除。"),
                         groupId, std::nullopt);
}

ConfirmDialog *ChannelPage::deleteChannel(const QString &channelSonId) {
    const ChannelSon *son = m_state.channelById(channelSonId);
    if (!son)
        return nullptr;
    return confirmDelete(ChannelPageState::kDeleteChannel,
                         QStringLiteral("确定要删除频道\"") + son->name + QStringLiteral("\"吗？此操作不可撤销。"),
                         std::nullopt, channelSonId);
}

ConfirmDialog *ChannelPage::confirmDelete(const QString &title, const QString &text, std::optional<QString> groupId,
                                          std::optional<QString> channelSonId) {
    QPointer self(this);
    const QString channelId = m_state.channelId();
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("delete");
    options.iconColor = ThemeHelper::errorColor();
    options.onConfirm = [self, channelId, groupId, channelSonId]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->runDelete(channelId, groupId, channelSonId);
    };
    return showConfirmDialog(this, title, text, options);
}

std::function<void()> ChannelPage::refreshAction() {
    QPointer self(this);
    return [self] {
        if (self)
            self->initData();
    };
}

ChannelSettingsOpeners::OnDeleted ChannelPage::updatedAction() {
    QPointer self(this);
    return [self](std::optional<QString> next) {
        if (self)
            self->onUpdated(next);
    };
}

void ChannelPage::openCreateChannel(const QString &groupId) {
    (new CreateChannelDialog(this, m_services.api, m_state.channelId(), groupId, refreshAction()))->open();
}

void ChannelPage::openInvite(const QString &channelSonId) {
    if (m_invite)
        m_invite(this, m_state.channelId(), m_state.serverName(), channelSonId);
}

void ChannelPage::openChannelSettings(const QString &channelSonId) {
    const ChannelSon *son = m_state.channelById(channelSonId);
    if (son && m_openers.channel)
        m_openers.channel(this, m_state.channelId(), son->name, son->id, updatedAction());
}

void ChannelPage::openMenu(const QList<ChannelMenuEntry> &entries, QPoint windowPosition) {
    ContextMenuBuilder builder = [entries](CustomContextMenu *menu) { return buildChannelMenu(menu, entries); };
    m_tasks.start(showCustomContextMenu(builder, this, windowPosition));
}

QCoro::Task<void> ChannelPage::runDelete(QString channelId, std::optional<QString> groupId,
                                         std::optional<QString> channelSonId) {
    std::optional<QString> next;
    if (groupId) {
        auto request = m_groupApi.deleteGroup(channelId, *groupId);
        next = co_await m_tasks.guard(std::move(request));
    } else {
        auto request = m_sonApi.deleteChannelSon(channelId, channelSonId.value_or(QString()));
        next = co_await m_tasks.guard(std::move(request));
    }
    initData();
    m_tasks.start(m_services.channels.loadChannels());
    if (next && !next->isEmpty())
        m_services.navigator.go(QStringLiteral("/channel/") + channelId + QLatin1Char('/') + *next);
}

void ChannelPage::onUpdated(std::optional<QString> channelSonId) {
    initData();
    if (channelSonId && !channelSonId->isEmpty())
        m_services.navigator.go(QStringLiteral("/channel/") + m_state.channelId() + QLatin1Char('/') + *channelSonId);
}

void ChannelPage::onChannelExitPreview(const QJsonObject &body) {
    if (body.value(QStringLiteral("channelId")).toVariant().toString() == m_state.channelId())
        initData();
}

void ChannelPage::onItemReorder(int oldItemIndex, int oldListIndex, int newItemIndex, int newListIndex) {
    if (!m_state.moveChannel(oldItemIndex, oldListIndex, newItemIndex, newListIndex))
        return;
    buildTree();
    saveChannelSort();
}

void ChannelPage::onListReorder(int oldListIndex, int newListIndex) {
    if (!m_state.moveGroup(oldListIndex, newListIndex))
        return;
    buildTree();
    saveChannelSort();
}

void ChannelPage::saveChannelSort() {
    const QString channelId = m_state.channelId();
    const QList<ChannelGroup> groups = m_state.channel()->channelGroups.value_or(QList<ChannelGroup>());
    // The order dragged is the member's: it is saved even when the page goes at once (another server chosen).
    m_tasks.startOutliving(saveChannelSortOutliving(m_channelApi, channelId, groups, this));
}

QCoro::Task<void> ChannelPage::saveChannelSortOutliving(ChannelApi api, QString channelId, QList<ChannelGroup> groups,
                                                        QPointer<ChannelPage> page) {
    try {
        auto request = api.updateChannelGroupSort(channelId, groups);
        co_await request;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("保存分组排序失败: ") + QString::fromUtf8(e.what());
        // The server kept its order: show that one again rather than the dragged one.
        if (page && channelId == page->m_state.channelId())
            page->initData();
    }
}

} // namespace kivo
