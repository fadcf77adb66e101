#include "pages/channel/settings/group_permission_page.h"

#include "api/channel/channel_override_api.h"
#include "controls/app_button.h"
#include "controls/icon_button.h"
#include "controls/save_bar.h"
#include "controls/tap_area.h"
#include "pages/channel/settings/permission_page_parts.h"
#include "pages/channel/settings/widgets/group_role_member_popup.h"
#include "pages/channel/settings/widgets/hoverable_member_item.h"
#include "pages/channel/settings/widgets/permission_group_skeleton.h"
#include "pages/channel/settings/widgets/permission_status_button.h"
#include "pages/channel/settings/widgets/role_item.h"
#include "popups/popup_overlay.h"
#include "services/api_service.h"
#include "style/icon_font.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "theme/tokens/channel_colors.h"
#include "toasts/toaster.h"
#include "tooltips/custom_tooltip.h"
#include "views/vertical_scroll_area.h"

#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace kivo {

namespace {

using permission_page_parts::DividerLine;
using permission_page_parts::halfStrength;
using permission_page_parts::label;
using permission_page_parts::setTabTitles;

constexpr int kBottomRoom = 80; // keeps the last rows clear of the save bar
const QString kGroupPermissionPageEmptyText = QStringLiteral("暂无角色或成员，请添加");

QString keyOf(const ChannelSonGroupPermissionsModel &entry) { return entry.roleOrUser.value_or(QString()); }

bool isShown(const ChannelSonGroupPermissionsModel &entry) { return entry.isShownRole() || entry.isShownUser(); }

} // namespace

GroupPermissionPage::GroupPermissionPage(Mode mode, QString targetId, ApiService &api, ImageLoader *images,
                                         Toaster &toasts, QWidget *parent)
    : QWidget(parent), m_mode(mode), m_targetId(std::move(targetId)), m_api(api), m_images(images), m_toasts(toasts),
      m_catalogueApi(api) {
    setObjectName(mode == Mode::group ? QStringLiteral("GroupPermissionPage")
                                      : QStringLiteral("ChannelPermissionSettingsPage"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(24, 0, 24, 16);
    header->setSpacing(8);
    const bool group = mode == Mode::group;
    m_title = label(group ? QStringLiteral("分组权限") : QStringLiteral("频道权限"), 24, true, this);
    m_subtitle = label(group ? QStringLiteral("管理分组内成员的权限和访问控制")
                             : QStringLiteral("管理频道内成员的权限和访问控制"),
                       14, false, this);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);
    root->addLayout(header);

    m_states = new QStackedWidget(this);
    root->addWidget(m_states, 1);
    m_skeleton = new PermissionGroupSkeleton(m_states);
    m_states->addWidget(m_skeleton);

    // A failed load offers no editing: a save replaces the whole list and would erase every override.
    m_failed = new QWidget(m_states);
    auto *failedColumn = new QVBoxLayout(m_failed);
    failedColumn->addStretch(1);
    m_failedText = label(QStringLiteral("权限加载失败"), 14, false, m_failed);
    m_failedText->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(m_failedText);
    AppButtonOptions retry;
    retry.text = QStringLiteral("重试");
    retry.width = 96;
    retry.height = 36;
    retry.padding = QMargins(12, 8, 12, 8);
    retry.onPressed = [this] { m_tasks.start(load()); };
    m_retry = new AppButton(retry, m_failed);
    failedColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    failedColumn->addStretch(1);
    m_states->addWidget(m_failed);

    buildContent();
    m_saveBar = new SaveBar(m_states);
    connect(m_saveBar, &SaveBar::resetRequested, this, &GroupPermissionPage::resetChanges);
    connect(m_saveBar, &SaveBar::saveRequested, this, [this] { m_tasks.start(saveChanges()); });
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &GroupPermissionPage::applyTheme);
    applyTheme();
    showState();
    m_tasks.start(load());
}

void GroupPermissionPage::buildContent() {
    m_content = new QWidget(m_states);
    m_states->addWidget(m_content);
    auto *body = new QHBoxLayout(m_content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto *left = new QWidget(m_content);
    left->setFixedWidth(kColumnWidth);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(16, 0, 8, 0);
    leftColumn->setSpacing(12);
    AppButtonOptions add;
    add.text = QStringLiteral("+新增角色/成员");
    add.height = 36;
    add.padding = QMargins(8, 8, 8, 8);
    add.onPressed = [this] { m_picker->controller()->showOverlay(); };
    m_add = new AppButton(add, left);
    PopupOverlayOptions picker;
    picker.direction = PopupDirection::bottom;
    picker.offset = QPoint(0, 268);
    picker.width = kPickerWidth;
    picker.tapOutsideToClose = true;
    picker.contentBuilder = [this](std::function<void()> hide) -> QWidget * {
        const QString type =
            m_mode == Mode::group ? GroupRoleMemberPopup::kGroupType : GroupRoleMemberPopup::kChannelType;
        return new GroupRoleMemberPopup(
            m_api, m_images, m_targetId, type,
            [this, hide](std::optional<ChannelRole> role, std::optional<ChannelSonRoleUser> member) {
                hide();
                addRoleOrMember(std::move(role), std::move(member));
            });
    };
    m_picker = new PopupOverlay(m_add, nullptr, picker, left);
    leftColumn->addWidget(m_picker);
    auto *rowScroll = verticalScrollArea(left);
    auto *rowHolder = new QWidget(rowScroll);
    m_rowList = new QVBoxLayout(rowHolder);
    m_rowList->setContentsMargins(0, 0, 0, kBottomRoom);
    m_rowList->setSpacing(2);
    m_rowList->addStretch(1);
    rowScroll->setWidget(rowHolder);
    leftColumn->addWidget(rowScroll, 1);
    body->addWidget(left);
    body->addSpacing(16);
    body->addWidget(new DividerLine(Qt::Vertical, m_content));
    body->addSpacing(16);

    m_right = new QStackedWidget(m_content);
    m_empty = new QLabel(kGroupPermissionPageEmptyText, m_right);
    m_empty->setAlignment(Qt::AlignCenter);
    m_right->addWidget(m_empty);
    m_tabsView = new QWidget(m_right);
    auto *tabsColumn = new QVBoxLayout(m_tabsView);
    tabsColumn->setContentsMargins(0, 0, 24, 0);
    tabsColumn->setSpacing(10);
    m_tabs = new QTabBar(m_tabsView);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setCursor(Qt::PointingHandCursor);
    tabsColumn->addWidget(m_tabs, 0, Qt::AlignLeft);
    m_tabPages = new QStackedWidget(m_tabsView);
    tabsColumn->addWidget(m_tabPages, 1);
    m_right->addWidget(m_tabsView);
    body->addWidget(m_right, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);
}

void GroupPermissionPage::applyTheme() {
    m_subtitle->setStyleSheet(halfStrength());
    m_empty->setStyleSheet(halfStrength());
    m_failedText->setStyleSheet(halfStrength());
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { font-size: 14px; padding: 8px 12px; margin-right: 8px;"
                                         " background: transparent; border: none; color: %1; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                              .arg(cssColor(ThemeHelper::textColor()), cssColor(ThemeHelper::primaryColor())));
    for (int i = 0; i < m_tabPages->count(); ++i)
        for (QLabel *subtitle : m_tabPages->widget(i)->findChildren<QLabel *>(QStringLiteral("subtitle")))
            subtitle->setStyleSheet(halfStrength());
}

QWidget *GroupPermissionPage::skeleton() const { return m_skeleton; }

void GroupPermissionPage::showState() {
    if (m_loading)
        m_states->setCurrentWidget(m_skeleton);
    else if (m_loadFailed)
        m_states->setCurrentWidget(m_failed);
    else
        m_states->setCurrentWidget(m_content);
    const bool hasTabs = !m_entries.isEmpty() && selected() != nullptr;
    m_right->setCurrentWidget(hasTabs ? m_tabsView : m_empty);
    m_saveBar->setBarVisible(!m_loading && !m_loadFailed && m_changed);
    m_saveBar->setSaving(m_saving);
}

QCoro::Task<bool> GroupPermissionPage::loadCatalogue() {
    if (m_catalogue)
        co_return true;
    try {
        auto catalogue = co_await m_tasks.guard(m_catalogueApi.getPermissionsByGroup());
        m_catalogue = std::move(catalogue);
        co_return true;
    } catch (const std::exception &e) {
        // ApiService has shown its toast.
        qDebug() << "permission catalogue could not be loaded:" << e.what();
    }
    co_return false;
}

QCoro::Task<GroupPermissionPage::Entries> GroupPermissionPage::fetchEntries() {
    if (m_mode == Mode::group)
        return ChannelSonGroupPermissionsApi(m_api).getSonPermissions(m_targetId);
    return ChannelSonPermissionsApi(m_api).getSonPermissions(m_targetId);
}

QCoro::Task<void> GroupPermissionPage::postEntries(Entries entries) {
    if (m_mode == Mode::group)
        return ChannelSonGroupPermissionsApi(m_api.quiet()).saveSonPermissions(m_targetId, std::move(entries));
    return ChannelSonPermissionsApi(m_api.quiet()).saveSonPermissions(m_targetId, std::move(entries));
}

QCoro::Task<void> GroupPermissionPage::load() {
    m_loading = true;
    showState();
    // The catalogue (what a picked role or member starts from) loads beside the overrides, once: without it the page
    // could add nothing, so it counts as the page's load.
    auto catalogue = loadCatalogue();
    std::optional<Entries> entries;
    try {
        entries = co_await m_tasks.guard(fetchEntries());
    } catch (const std::exception &e) {
        qDebug() << "permission overrides could not be loaded:" << e.what();
    }
    const bool catalogued = co_await m_tasks.guard(std::move(catalogue));
    m_loading = false;
    m_loadFailed = !entries || !catalogued;
    if (entries) {
        m_entries = *entries;
        m_stored = *entries;
        m_changed = false;
        m_selectedKey.clear();
        selectFirst();
        syncRows();
    }
    showState();
}

ChannelSonGroupPermissionsModel *GroupPermissionPage::selected() {
    for (ChannelSonGroupPermissionsModel &entry : m_entries)
        if (keyOf(entry) == m_selectedKey)
            return &entry;
    return nullptr;
}

void GroupPermissionPage::selectFirst() {
    m_selectedKey = m_entries.isEmpty() ? QString() : keyOf(m_entries.first());
    rebuildTabs();
}

void GroupPermissionPage::selectEntry(const QString &key) {
    m_selectedKey = key;
    for (QWidget *row : m_rows.rows()) {
        const QString rowKey = row->property("entryKey").toString();
        if (auto *role = qobject_cast<RoleItem *>(row))
            role->setSelectedId(key);
        else if (auto *member = qobject_cast<HoverableMemberItem *>(row))
            member->setSelected(rowKey == key);
    }
    rebuildTabs();
    showState();
}

QWidget *GroupPermissionPage::makeRow(const ChannelSonGroupPermissionsModel &entry) {
    const QString key = keyOf(entry);
    QWidget *parent = m_rowList->parentWidget();
    // The red bin that removes the entry.
    auto *remove = new IconButton(QStringLiteral("delete_outline"),
                                  IconButton::bare(20, [] { return tokens::channel().overrideStop; }),
                                  [this, key] { removeEntry(key); });
    remove->setAccessibleName(QStringLiteral("删除"));
    new CustomTooltip(QStringLiteral("删除"), remove, false, QPoint(0, 8));
    QWidget *row = nullptr;
    if (entry.isShownRole()) {
        auto *item = new RoleItem(key, remove, parent);
        item->setRole(entry.role->roleName.value_or(QString()), entry.role->roleColor.value_or(QString()),
                      entry.role->roleColorType);
        item->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(item, &RoleItem::tapped, this, [this](const QString &id) { selectEntry(id); });
        row = item;
    } else {
        row = new HoverableMemberItem(
            ChannelSonRoleUser::fromUser(*entry.user), [this, key] { selectEntry(key); }, false, remove, m_images,
            parent);
    }
    row->setProperty("entryKey", key);
    return row;
}

void GroupPermissionPage::syncRows() {
    Entries shown;
    for (const ChannelSonGroupPermissionsModel &entry : std::as_const(m_entries))
        if (isShown(entry))
            shown.append(entry);
    const auto changes = m_rows.sync(
        shown, keyOf, [this](const ChannelSonGroupPermissionsModel &entry) { return makeRow(entry); },
        [](QWidget *, const ChannelSonGroupPermissionsModel &) {});
    for (QWidget *row : changes.removed) {
        m_rowList->removeWidget(row);
        row->deleteLater();
    }
    const QList<QWidget *> &rows = m_rows.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (m_rowList->indexOf(rows[i]) != i) {
            m_rowList->removeWidget(rows[i]);
            m_rowList->insertWidget(int(i), rows[i]);
        }
        rows[i]->show();
    }
    for (QWidget *row : rows) {
        if (auto *role = qobject_cast<RoleItem *>(row))
            role->setSelectedId(m_selectedKey);
        else if (auto *member = qobject_cast<HoverableMemberItem *>(row))
            member->setSelected(row->property("entryKey").toString() == m_selectedKey);
    }
}

void GroupPermissionPage::rebuildTabs() {
    // A new selection shows its first tab.
    const QSignalBlocker block(m_tabs);
    while (m_tabPages->count() > 0)
        delete m_tabPages->widget(0);
    const ChannelSonGroupPermissionsModel *entry = selected();
    const QList<ChannelPermissionsGroupModel> groups =
        entry ? entry->permissionsGroup.value_or(QList<ChannelPermissionsGroupModel>{})
              : QList<ChannelPermissionsGroupModel>{};
    QStringList titles;
    for (const ChannelPermissionsGroupModel &group : groups)
        titles.append(group.groupName.value_or(QString()));
    setTabTitles(m_tabs, titles);
    for (int g = 0; g < groups.size(); ++g) {
        auto *area = verticalScrollArea(m_tabPages);
        auto *page = new QWidget(area);
        auto *rows = new QVBoxLayout(page);
        rows->setContentsMargins(0, 0, 0, kBottomRoom);
        rows->setSpacing(0);
        const QList<ChannelPermissionItemModel> items =
            groups[g].channelPermissions.value_or(QList<ChannelPermissionItemModel>{});
        for (int k = 0; k < items.size(); ++k) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 12, 0, 12);
            auto *text = new QVBoxLayout;
            text->setSpacing(4);
            text->addWidget(label(items[k].permissionsTitle.value_or(QString()), 14, false, page));
            auto *subtitle = label(items[k].permissionsSubtitle.value_or(QString()), 12, false, page);
            subtitle->setObjectName(QStringLiteral("subtitle"));
            subtitle->setStyleSheet(halfStrength());
            text->addWidget(subtitle);
            row->addLayout(text, 1);
            row->addWidget(new PermissionStatusButton(
                items[k].authorizeFlag, [this, g, k](const QString &flag) { setFlag(g, k, flag); }, page));
            rows->addLayout(row);
            rows->addWidget(new DividerLine(Qt::Horizontal, page));
        }
        rows->addStretch(1);
        area->setWidget(page);
        m_tabPages->addWidget(area);
    }
    m_tabs->setCurrentIndex(0);
    m_tabPages->setCurrentIndex(0);
}

QList<PermissionStatusButton *> GroupPermissionPage::statusButtons() const {
    QWidget *page = m_tabPages->currentWidget();
    return page ? page->findChildren<PermissionStatusButton *>() : QList<PermissionStatusButton *>{};
}

void GroupPermissionPage::setFlag(int group, int index, const QString &flag) {
    if (m_loadFailed)
        return;
    ChannelSonGroupPermissionsModel *entry = selected();
    if (!entry || !entry->permissionsGroup || group < 0 || group >= entry->permissionsGroup->size())
        return;
    auto &items = (*entry->permissionsGroup)[group].channelPermissions;
    if (!items || index < 0 || index >= items->size())
        return;
    (*items)[index].authorizeFlag = flag;
    if (m_tabs->currentIndex() == group) {
        const QList<PermissionStatusButton *> buttons = statusButtons();
        if (index < buttons.size())
            buttons[index]->setFlag(flag);
    }
    m_changed = true;
    showState();
}

void GroupPermissionPage::addRoleOrMember(std::optional<ChannelRole> role, std::optional<ChannelSonRoleUser> member) {
    if (!m_catalogue || m_loadFailed || (!role && !member))
        return;
    const std::optional<QString> key = role ? role->id : std::optional<QString>(member->id);
    if (m_mode == Mode::group)
        qDebug().noquote() << "选中的用户id: " + key.value_or(QString());
    if (key && std::any_of(m_entries.begin(), m_entries.end(),
                           [&key](const ChannelSonGroupPermissionsModel &entry) { return entry.roleOrUser == key; }))
        return;
    ChannelSonGroupPermissionsModel entry;
    entry.id = QString();
    entry.roleOrUser = key;
    QList<ChannelPermissionsGroupModel> groups;
    for (const ChannelPermissionsGroupSimpleModel &group : std::as_const(*m_catalogue))
        groups.append(ChannelPermissionsGroupModel::inheriting(group));
    entry.permissionsGroup = groups;
    if (role) {
        entry.type = ChannelSonGroupPermissionsModel::kRoleType;
        entry.role = role;
    } else {
        entry.type = ChannelSonGroupPermissionsModel::kUserType;
        entry.user =
            ChannelUserModel{member->id, member->userId, member->nickname, member->nicknameCode, member->headPortrait};
    }
    m_entries.append(entry);
    m_selectedKey = keyOf(entry);
    syncRows();
    rebuildTabs();
    m_changed = true;
    showState();
}

void GroupPermissionPage::removeEntry(const QString &key) {
    if (m_loadFailed)
        return;
    m_entries.removeIf([&key](const ChannelSonGroupPermissionsModel &entry) { return keyOf(entry) == key; });
    selectFirst();
    syncRows();
    m_changed = true;
    showState();
}

void GroupPermissionPage::resetChanges() {
    m_entries = m_stored;
    selectFirst();
    syncRows();
    m_changed = false;
    showState();
}

QCoro::Task<void> GroupPermissionPage::saveChanges() {
    if (!m_changed || m_saving || m_loadFailed || m_loading)
        co_return;
    m_saving = true;
    showState();
    const Entries sent = m_entries;
    try {
        co_await m_tasks.guard(postEntries(sent));
    } catch (const std::exception &e) {
        m_toasts.showError(QStringLiteral("保存失败：") + QString::fromUtf8(e.what()));
        m_saving = false;
        showState();
        co_return;
    }
    m_toasts.showSuccess(QStringLiteral("权限设置已保存"));
    // The server now holds what was sent; edits made while the save ran stay unsaved.
    m_stored = sent;
    m_changed = m_entries != sent;
    m_saving = false;
    showState();
}

} // namespace kivo
