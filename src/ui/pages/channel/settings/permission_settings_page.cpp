#include "pages/channel/settings/permission_settings_page.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/key_press.h"
#include "controls/save_bar.h"
#include "controls/tap_area.h"
#include "controls/toggle_switch.h"
#include "pages/channel/settings/permission_page_parts.h"
#include "pages/channel/settings/widgets/color_selector.h"
#include "pages/channel/settings/widgets/permission_settings_skeleton.h"
#include "pages/channel/settings/widgets/role_item.h"
#include "style/pixel_font.h"
#include "theme/text_style.h"
#include "theme/theme_helper.h"
#include "theme/theme_provider.h"
#include "views/load_error_view.h"
#include "views/vertical_scroll_area.h"

#include <QApplication>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace kivo {

using RolePermission = role_settings::ChannelPermission;
using role_settings::PermissionsGroup;
using role_settings::RolePermissionDetail;
using role_settings::RolePermissionSaveRequest;

namespace {

using permission_page_parts::DividerLine;
using permission_page_parts::halfStrength;
using permission_page_parts::label;
using permission_page_parts::setTabTitles;

const QString kTemporaryPrefix = QStringLiteral("new_role_");
const QString kNewRoleName = QStringLiteral("新角色");
const QString kSettingsTab = QStringLiteral("角色设置");
constexpr int kPermissionSettingsPageBottomRoom = 80; // keeps the last rows clear of the save bar

} // namespace

PermissionSettingsPage::PermissionSettingsPage(QString channelId, ApiService &api, QWidget *parent)
    : QWidget(parent), m_channelId(std::move(channelId)), m_api(api) {
    setObjectName(QStringLiteral("PermissionSettingsPage"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    root->addWidget(m_states);
    m_skeleton = new PermissionSettingsSkeleton(m_states);
    m_states->addWidget(m_skeleton);
    m_empty = new QLabel(QStringLiteral("暂无角色数据"), m_states);
    m_empty->setAlignment(Qt::AlignCenter);
    m_states->addWidget(m_empty);
    m_error = new LoadErrorView(
        QStringLiteral("加载失败"), [this] { m_tasks.start(load()); }, m_states);
    m_states->addWidget(m_error);
    buildContent();
    m_saveBar = new SaveBar(this);
    connect(m_saveBar, &SaveBar::resetRequested, this, &PermissionSettingsPage::resetChanges);
    connect(m_saveBar, &SaveBar::saveRequested, this, [this] { m_tasks.start(saveChanges()); });
    connect(&ThemeProvider::instance(), &ThemeProvider::changed, this, &PermissionSettingsPage::applyTheme);
    applyTheme();
    showState();
    m_tasks.start(load());
}

void PermissionSettingsPage::buildContent() {
    m_content = new QWidget(m_states);
    m_states->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(24, 0, 24, 16);
    header->setSpacing(8);
    m_title = label(QStringLiteral("角色权限"), 24, true, m_content);
    m_subtitle = label(QStringLiteral("先给角色设置权限，再赋予成员角色即可完成授权"), 14, false, m_content);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);
    column->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    // Role column.
    auto *left = new QWidget(m_content);
    left->setFixedWidth(kColumnWidth);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(16, 16, 8, 0);
    leftColumn->setSpacing(12);
    AppButtonOptions add;
    add.text = QStringLiteral("新建角色");
    add.icon = QStringLiteral("add");
    add.padding = QMargins(12, 10, 12, 10);
    add.onPressed = [this] { addRole(); };
    m_add = new AppButton(add, left);
    leftColumn->addWidget(m_add);
    auto *roleScroll = verticalScrollArea(left);
    auto *roleHolder = new QWidget(roleScroll);
    m_roleList = new QVBoxLayout(roleHolder);
    m_roleList->setContentsMargins(0, 0, 0, kPermissionSettingsPageBottomRoom);
    m_roleList->setSpacing(2);
    m_roleList->addStretch(1);
    roleScroll->setWidget(roleHolder);
    // Up and Down walk the roles; Enter selects the one reached.
    new ArrowKeyGroup(roleHolder, Qt::Vertical,
                      [this] { return QList<QWidget *>(m_rows.rows().cbegin(), m_rows.rows().cend()); });
    leftColumn->addWidget(roleScroll, 1);
    body->addWidget(left);
    body->addSpacing(16);
    auto *line = new DividerLine(Qt::Vertical, m_content);
    body->addWidget(line);
    body->addSpacing(16);

    // Tabs: the role form, then one tab per permission group.
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 24, 0);
    right->setSpacing(10);
    m_tabs = new QTabBar(m_content);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setCursor(Qt::PointingHandCursor);
    right->addWidget(m_tabs, 0, Qt::AlignLeft);
    m_tabPages = new QStackedWidget(m_content);
    right->addWidget(m_tabPages, 1);
    body->addLayout(right, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);

    auto *formScroll = verticalScrollArea(m_tabPages);
    auto *form = new QWidget(formScroll);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 8, 0, kPermissionSettingsPageBottomRoom);
    formColumn->setSpacing(8);
    formColumn->addWidget(label(QStringLiteral("角色名称"), 14, true, form));
    m_name = new AppTextField(QStringLiteral("输入角色名称"), form);
    connect(m_name, &AppTextField::changed, this, [this](const QString &text) {
        if (RolePermissionDetail *role = selected()) {
            role->roleName = text;
            syncRows();
            m_delete->setText(QStringLiteral("删除") + text);
            markAsChanged();
        }
    });
    formColumn->addWidget(m_name);
    formColumn->addSpacing(16);
    formColumn->addWidget(label(QStringLiteral("角色颜色"), 14, true, form));
    m_colorBox = new QWidget(form);
    auto *colorLayout = new QVBoxLayout(m_colorBox);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    m_color = new ColorSelector(QStringLiteral("#DEFAULT"), QStringLiteral("single"), m_colorBox);
    colorLayout->addWidget(m_color);
    connect(m_color, &ColorSelector::colorChanged, this, [this](const QString &color, const QString &type) {
        if (RolePermissionDetail *role = selected()) {
            role->roleColor = color;
            role->roleColorType = type;
            m_color->setColor(color, type);
            syncRows();
            markAsChanged();
        }
    });
    formColumn->addWidget(m_colorBox);
    formColumn->addSpacing(16);
    formColumn->addWidget(label(QStringLiteral("危险操作"), 14, true, form));
    auto *danger = new QHBoxLayout;
    danger->setSpacing(12);
    const QColor error = ThemeHelper::errorColor();
    AppButtonOptions clear;
    clear.text = QStringLiteral("清除角色权限");
    clear.width = 160;
    clear.height = 40;
    clear.backgroundColor = ThemeHelper::withOpacity(error, 0.1);
    clear.textColor = error;
    clear.borderColor = error;
    clear.onPressed = [this] { clearSelectedPermissions(); };
    m_clear = new AppButton(clear, form);
    AppButtonOptions remove;
    remove.text = QStringLiteral("删除");
    remove.width = 160;
    remove.height = 40;
    remove.backgroundColor = error;
    remove.onPressed = [this] { deleteSelectedRole(); };
    m_delete = new AppButton(remove, form);
    danger->addWidget(m_clear);
    danger->addWidget(m_delete);
    danger->addStretch(1);
    formColumn->addLayout(danger);
    formColumn->addStretch(1);
    formScroll->setWidget(form);
    m_tabPages->addWidget(formScroll);
}

void PermissionSettingsPage::applyTheme() {
    m_subtitle->setStyleSheet(halfStrength());
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { font-size: 14px; padding: 8px 12px; margin-right: 8px;"
                                         " background: transparent; border: none; color: %1; }"
                                         "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; }")
                              .arg(cssColor(ThemeHelper::textColor()), cssColor(ThemeHelper::primaryColor())));
    // The danger buttons take the error colour of the theme now shown.
    if (m_clear) {
        const QColor error = ThemeHelper::errorColor();
        AppButtonOptions clear = m_clear->options();
        clear.backgroundColor = ThemeHelper::withOpacity(error, 0.1);
        clear.textColor = error;
        clear.borderColor = error;
        m_clear->setOptions(clear);
        AppButtonOptions remove = m_delete->options();
        remove.backgroundColor = error;
        m_delete->setOptions(remove);
    }
    rebuildPermissionTabs();
}

QWidget *PermissionSettingsPage::skeleton() const { return m_skeleton; }

void PermissionSettingsPage::showState() {
    if (m_loading)
        m_states->setCurrentWidget(m_skeleton);
    else if (m_failed)
        m_states->setCurrentWidget(m_error);
    else if (m_roles.isEmpty())
        m_states->setCurrentWidget(m_empty);
    else
        m_states->setCurrentWidget(m_content);
    m_saveBar->setBarVisible(!m_loading && !m_roles.isEmpty() && m_changed);
    m_saveBar->setSaving(m_saving);
}

QCoro::Task<void> PermissionSettingsPage::load() {
    m_loading = true;
    showState();
    Roles roles;
    try {
        roles = co_await m_tasks.guard(m_api.getRolePermissions(m_channelId));
    } catch (const std::exception &e) {
        qDebug() << "roles could not be loaded:" << e.what();
        m_loading = false;
        m_failed = true;
        showState();
        co_return;
    }
    m_tabNames = {kSettingsTab};
    if (!roles.isEmpty()) {
        m_selectedId = roles.first().id;
        for (const PermissionsGroup &group : roles.first().permissionsGroup)
            m_tabNames.append(group.groupName);
    }
    setTabTitles(m_tabs, m_tabNames);
    m_roles = roles;
    m_stored = roles;
    m_loading = false;
    m_failed = false;
    m_changed = false;
    syncRows();
    showSelectedRole();
    rebuildPermissionTabs();
    showState();
}

const RolePermissionDetail *PermissionSettingsPage::selectedRole() const {
    for (const RolePermissionDetail &role : m_roles)
        if (role.id == m_selectedId)
            return &role;
    return m_roles.isEmpty() ? nullptr : &m_roles.first();
}

RolePermissionDetail *PermissionSettingsPage::selected() {
    // Non-const access, so the working roles stop sharing their data with the stored ones.
    for (RolePermissionDetail &role : m_roles)
        if (role.id == m_selectedId)
            return &role;
    return m_roles.isEmpty() ? nullptr : &m_roles.first();
}

void PermissionSettingsPage::syncRows() {
    // A role saved for the first time comes back with the server's id and a row of its own: the focus on its
    // old row moves to the row in the same place.
    const QWidget *focus = QApplication::focusWidget();
    qsizetype focusedAt = -1;
    for (qsizetype i = 0; focus && i < m_rows.rows().size(); ++i)
        if (m_rows.rows()[i] == focus || m_rows.rows()[i]->isAncestorOf(focus))
            focusedAt = i;
    const auto changes = m_rows.sync(
        m_roles, [](const RolePermissionDetail &role) { return role.id; },
        [this](const RolePermissionDetail &role) {
            auto *row = new RoleItem(role.id, nullptr, m_roleList->parentWidget());
            row->setRole(role.roleName, role.roleColor, role.roleColorType);
            connect(row, &RoleItem::tapped, this, [this](const QString &id) { selectRole(id); });
            return row;
        },
        [](RoleItem *row, const RolePermissionDetail &role) {
            row->setRole(role.roleName, role.roleColor, role.roleColorType);
        });
    for (RoleItem *row : changes.removed)
        row->deleteLater();
    for (RoleItem *row : changes.removed)
        m_roleList->removeWidget(row);
    const QList<RoleItem *> &rows = m_rows.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (m_roleList->indexOf(rows[i]) != i) {
            m_roleList->removeWidget(rows[i]);
            m_roleList->insertWidget(int(i), rows[i]);
        }
        rows[i]->show();
    }
    if (focusedAt >= 0 && !rows.isEmpty() &&
        std::any_of(changes.removed.cbegin(), changes.removed.cend(),
                    [focus](const RoleItem *row) { return row == focus || row->isAncestorOf(focus); }))
        rows[std::min(focusedAt, rows.size() - 1)]->setFocus(Qt::OtherFocusReason);
    const RolePermissionDetail *current = selectedRole();
    for (RoleItem *row : rows)
        row->setSelectedId(current ? current->id : QString());
}

void PermissionSettingsPage::showSelectedRole() {
    const RolePermissionDetail *role = selectedRole();
    if (!role)
        return;
    const bool everyone = role->isEveryone();
    m_name->setText(role->roleName);
    m_name->setFieldDisabled(everyone);
    m_color->setColor(role->roleColor, role->roleColorType);
    m_color->setEnabled(!everyone);
    // The box under an inert selector takes the pointer, so it shows the forbidden cursor.
    m_color->setAttribute(Qt::WA_TransparentForMouseEvents, everyone);
    m_colorBox->setCursor(everyone ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    QGraphicsOpacityEffect *fade = nullptr;
    if (everyone) {
        fade = new QGraphicsOpacityEffect(m_colorBox);
        fade->setOpacity(0.5);
    }
    m_colorBox->setGraphicsEffect(fade);
    m_delete->setText(QStringLiteral("删除") + role->roleName);
    m_delete->setButtonDisabled(everyone);
    for (RoleItem *row : m_rows.rows())
        row->setSelectedId(role->id);
}

void PermissionSettingsPage::rebuildPermissionTabs() {
    if (!m_tabPages)
        return;
    const RolePermissionDetail *role = selectedRole();
    for (int tab = 1; tab < m_tabNames.size(); ++tab) {
        if (m_tabPages->count() <= tab)
            m_tabPages->addWidget(verticalScrollArea(m_tabPages));
        auto *area = static_cast<QScrollArea *>(m_tabPages->widget(tab));
        auto *page = new QWidget(area);
        auto *rows = new QVBoxLayout(page);
        rows->setContentsMargins(0, 0, 0, kPermissionSettingsPageBottomRoom);
        rows->setSpacing(0);
        const int group = tab - 1;
        if (role && group < role->permissionsGroup.size()) {
            const QList<RolePermission> &permissions = role->permissionsGroup[group].channelPermissions;
            for (int k = 0; k < permissions.size(); ++k) {
                if (k > 0)
                    rows->addWidget(new DividerLine(Qt::Horizontal, page));
                auto *row = new QHBoxLayout;
                row->setContentsMargins(0, 12, 0, 12);
                auto *text = new QVBoxLayout;
                text->setSpacing(4);
                text->addWidget(label(permissions[k].permissionsTitle, 14, false, page));
                auto *subtitle = label(permissions[k].permissionsSubtitle, 12, false, page);
                subtitle->setStyleSheet(halfStrength());
                text->addWidget(subtitle);
                row->addLayout(text, 1);
                auto *toggle = new ToggleSwitch(QSize(40, 22), page);
                toggle->setObjectName(QStringLiteral("permissionSwitch"));
                toggle->setChecked(permissions[k].isAuthorize);
                toggle->setAccessibleName(QStringLiteral("switch"));
                connect(toggle, &QAbstractButton::clicked, this,
                        [this, group, k](bool on) { setPermission(group, k, on); });
                row->addWidget(toggle);
                rows->addLayout(row);
            }
        }
        rows->addStretch(1);
        // Tab reaches the switches; Up and Down walk them, Space or Enter turns the one reached.
        new ArrowKeyGroup(page, Qt::Vertical, [page] {
            const auto switches = page->findChildren<ToggleSwitch *>(QStringLiteral("permissionSwitch"));
            return QList<QWidget *>(switches.cbegin(), switches.cend());
        });
        area->setWidget(page);
    }
    // Page 0 is the role form; it stays.
    while (m_tabPages->count() > std::max<qsizetype>(1, m_tabNames.size()))
        delete m_tabPages->widget(m_tabPages->count() - 1);
}

void PermissionSettingsPage::selectRole(const QString &id) {
    m_selectedId = id;
    showSelectedRole();
    rebuildPermissionTabs();
}

QString PermissionSettingsPage::temporaryRoleId() {
    QRandomGenerator generator = QRandomGenerator::securelySeeded();
    QString id = kTemporaryPrefix;
    for (int i = 0; i < 8; ++i)
        id += QString::number(generator.bounded(16), 16);
    return id;
}

bool PermissionSettingsPage::isTemporaryId(const QString &id) { return id.startsWith(kTemporaryPrefix); }

void PermissionSettingsPage::addRole() {
    if (m_roles.isEmpty())
        return;
    RolePermissionDetail role;
    role.id = temporaryRoleId();
    role.roleName = kNewRoleName;
    role.roleColor = QStringLiteral("#DEFAULT");
    role.roleColorType = QStringLiteral("single");
    role.roleMark = RolePermissionDetail::kCustomMark;
    role.permissionsGroup = m_roles.first().permissionsGroup;
    for (PermissionsGroup &group : role.permissionsGroup)
        for (RolePermission &permission : group.channelPermissions)
            permission.isAuthorize = false;
    m_roles.insert(std::max<qsizetype>(0, m_roles.size() - 1), role);
    m_selectedId = role.id;
    syncRows();
    showSelectedRole();
    rebuildPermissionTabs();
    m_tabs->setCurrentIndex(0);
    markAsChanged();
}

void PermissionSettingsPage::deleteSelectedRole() {
    const QString id = m_selectedId;
    m_roles.removeIf([&id](const RolePermissionDetail &role) { return role.id == id; });
    m_selectedId = m_roles.isEmpty() ? QString() : m_roles.first().id;
    syncRows();
    if (m_roles.isEmpty())
        m_name->clear();
    showSelectedRole();
    rebuildPermissionTabs();
    markAsChanged();
    showState();
}

void PermissionSettingsPage::clearSelectedPermissions() {
    RolePermissionDetail *role = selected();
    if (!role)
        return;
    for (PermissionsGroup &group : role->permissionsGroup)
        for (RolePermission &permission : group.channelPermissions)
            permission.isAuthorize = false;
    rebuildPermissionTabs();
    markAsChanged();
}

void PermissionSettingsPage::setPermission(int group, int index, bool granted) {
    RolePermissionDetail *role = selected();
    if (!role || group < 0 || group >= role->permissionsGroup.size())
        return;
    QList<RolePermission> &permissions = role->permissionsGroup[group].channelPermissions;
    if (index < 0 || index >= permissions.size())
        return;
    permissions[index].isAuthorize = granted;
    markAsChanged();
}

bool PermissionSettingsPage::rolesDiffer(const Roles &working, const Roles &stored) {
    for (const RolePermissionDetail &role : working) {
        if (role.id.isEmpty())
            return true;
        const auto match = std::find_if(stored.begin(), stored.end(),
                                        [&role](const RolePermissionDetail &old) { return old.id == role.id; });
        if (match == stored.end())
            return true;
        if (role.roleName != match->roleName || role.roleColor != match->roleColor ||
            role.roleColorType != match->roleColorType)
            return true;
        // Grants are compared by place, not by id.
        for (qsizetype j = 0; j < role.permissionsGroup.size(); ++j) {
            const auto &permissions = role.permissionsGroup[j].channelPermissions;
            for (qsizetype k = 0; k < permissions.size(); ++k) {
                if (j >= match->permissionsGroup.size() || k >= match->permissionsGroup[j].channelPermissions.size())
                    continue;
                if (permissions[k].isAuthorize != match->permissionsGroup[j].channelPermissions[k].isAuthorize)
                    return true;
            }
        }
    }
    return working.size() != stored.size();
}

void PermissionSettingsPage::markAsChanged() { setChanged(rolesDiffer(m_roles, m_stored)); }

void PermissionSettingsPage::setChanged(bool changed) {
    if (changed == m_changed)
        return;
    m_changed = changed;
    showState();
}

void PermissionSettingsPage::resetChanges() {
    m_roles = m_stored;
    m_changed = false;
    const bool kept =
        std::any_of(m_roles.begin(), m_roles.end(), [this](const auto &role) { return role.id == m_selectedId; });
    if (!kept)
        m_selectedId = m_roles.isEmpty() ? QString() : m_roles.first().id;
    syncRows();
    showSelectedRole();
    rebuildPermissionTabs();
    showState();
}

QCoro::Task<void> PermissionSettingsPage::saveChanges() {
    if (m_saving)
        co_return;
    m_saving = true;
    showState();
    const Roles sent = m_roles;
    QList<RolePermissionSaveRequest> body;
    for (const RolePermissionDetail &role : sent)
        body.append(RolePermissionSaveRequest::of(role));
    try {
        auto request = m_api.saveRolePermissions(m_channelId, body);
        co_await m_tasks.guard(std::move(request));
    } catch (const std::exception &e) {
        qDebug() << "roles were not saved:" << e.what();
        m_saving = false;
        showState();
        co_return;
    }
    // Roles added on this visit take the server's ids, so the next save does not create them again.
    QHash<QString, QString> ids;
    if (std::any_of(sent.begin(), sent.end(), [](const auto &role) { return isTemporaryId(role.id); })) {
        ids = co_await m_tasks.guard(assignedIds(sent));
    }
    Roles stored = sent;
    for (RolePermissionDetail &role : stored)
        role.id = ids.value(role.id, role.id);
    for (RolePermissionDetail &role : m_roles)
        role.id = ids.value(role.id, role.id);
    m_selectedId = ids.value(m_selectedId, m_selectedId);
    m_stored = stored;
    m_saving = false;
    m_changed = rolesDiffer(m_roles, m_stored);
    syncRows();
    showState();
}

QCoro::Task<QHash<QString, QString>> PermissionSettingsPage::assignedIds(Roles sent) {
    QHash<QString, QString> ids;
    Roles fresh;
    try {
        fresh = co_await m_tasks.guard(m_api.getRolePermissions(m_channelId));
    } catch (const std::exception &e) {
        qDebug() << "saved roles could not be read back:" << e.what();
        co_return ids;
    }
    QSet<QString> sentIds;
    QStringList added;
    for (const RolePermissionDetail &role : sent) {
        sentIds.insert(role.id);
        if (isTemporaryId(role.id))
            added.append(role.id);
    }
    // The server keeps the order it was sent: the unknown ids it returns belong to the added roles in turn.
    QStringList assigned;
    for (const RolePermissionDetail &role : fresh)
        if (!sentIds.contains(role.id))
            assigned.append(role.id);
    for (qsizetype i = 0; i < std::min(added.size(), assigned.size()); ++i)
        ids.insert(added[i], assigned[i]);
    co_return ids;
}

} // namespace kivo
