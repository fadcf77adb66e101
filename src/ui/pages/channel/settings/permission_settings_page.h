#pragma once

#include "api/channel/channel_role_api.h"
#include "models/channel/channel_role_permission.h"
#include "utils/keyed_rows.h"
#include "utils/task_scope.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace kivo {

class ApiService;
class AppButton;
class AppTextField;
class ColorSelector;
class LoadErrorView;
class PermissionSettingsSkeleton;
class RoleItem;
class SaveBar;

// "角色权限" of a server's settings: every role of the server edited in one working copy and saved
// together. Each visit loads the roles afresh; leaving drops unsaved edits.
class PermissionSettingsPage : public QWidget {
    Q_OBJECT
public:
    PermissionSettingsPage(QString channelId, ApiService &api, QWidget *parent = nullptr);

    using Roles = QList<role_settings::RolePermissionDetail>;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isChanged() const { return m_changed; }
    const Roles &workingRoles() const { return m_roles; }
    const Roles &storedRoles() const { return m_stored; }
    // The role being edited; the first role stands in when no role has the selected id.
    QString selectedRoleId() const { return m_selectedId; }
    const role_settings::RolePermissionDetail *selectedRole() const;
    QStringList tabNames() const { return m_tabNames; }

    QWidget *skeleton() const;
    QLabel *emptyLabel() const { return m_empty; }
    LoadErrorView *errorView() const { return m_error; }
    AppButton *addButton() const { return m_add; }
    QList<RoleItem *> roleItems() const { return m_rows.rows(); }
    QTabBar *tabBar() const { return m_tabs; }
    AppTextField *nameField() const { return m_name; }
    ColorSelector *colorSelector() const { return m_color; }
    AppButton *clearButton() const { return m_clear; }
    AppButton *deleteButton() const { return m_delete; }
    SaveBar *saveBar() const { return m_saveBar; }

    // What the page's controls do.
    void selectRole(const QString &id);
    void addRole();
    void deleteSelectedRole();
    void clearSelectedPermissions();
    void setPermission(int group, int index, bool granted);
    void resetChanges();
    QCoro::Task<void> saveChanges();

    // The change test: roles with an empty or new id, another name, colour, type or grant at the same
    // place, or another number of roles.
    static bool rolesDiffer(const Roles &working, const Roles &stored);
    // "new_role_" and eight lower-case hexadecimal digits.
    static QString temporaryRoleId();
    static bool isTemporaryId(const QString &id);

    static constexpr int kColumnWidth = 200;

private:
    QCoro::Task<void> load();
    void buildContent();
    void showState();
    void markAsChanged();
    void setChanged(bool changed);
    role_settings::RolePermissionDetail *selected();
    void syncRows();
    void showSelectedRole();
    void rebuildPermissionTabs();
    void applyTheme();
    // Ids the server gave to roles sent with temporary ids, read back after a save.
    QCoro::Task<QHash<QString, QString>> assignedIds(Roles sent);

    QString m_channelId;
    ChannelRoleApi m_api;
    bool m_loading = true;
    bool m_saving = false;
    bool m_changed = false;
    Roles m_roles;
    Roles m_stored;
    QString m_selectedId;
    QStringList m_tabNames;

    QStackedWidget *m_states = nullptr;
    PermissionSettingsSkeleton *m_skeleton = nullptr;
    QLabel *m_empty = nullptr;
    LoadErrorView *m_error = nullptr;
    bool m_failed = false;
    QWidget *m_content = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QList<QWidget *> m_dividers;
    AppButton *m_add = nullptr;
    QVBoxLayout *m_roleList = nullptr;
    KeyedRows<RoleItem *> m_rows;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_tabPages = nullptr;
    AppTextField *m_name = nullptr;
    QWidget *m_colorBox = nullptr;
    ColorSelector *m_color = nullptr;
    AppButton *m_clear = nullptr;
    AppButton *m_delete = nullptr;
    SaveBar *m_saveBar = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
