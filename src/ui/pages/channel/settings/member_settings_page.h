#pragma once

#include "models/channel/channel_role.h"
#include "models/channel/channel_user_setting.h"
#include "pages/channel/settings/settings_action_menu.h"
#include "pages/store/record_list.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace kivo {

struct ChannelServices;
class AppTextField;
class ApiService;
class ChangeRoleDialog;
class ChannelProvider;
class ConfirmDialog;
class DropdownField;
class ImageLoader;
class LoadErrorLine;
class SettingsRowList;
class Toaster;

// "成员管理": the server's members page by page, filtered by role and nickname, with changing a
// member's roles and kicking a member as the member's permissions allow.
class MemberSettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 500;
    static constexpr int kNearEnd = 200;

    MemberSettingsPage(const ChannelServices &services, QString channelId, QWidget *parent = nullptr);

    QString channelId() const { return m_channelId; }
    const QList<member_settings::ChannelUserSetting> &members() const { return m_list.records(); }
    const QList<ChannelRole> &roles() const { return m_roles; }
    QString roleFilter() const { return m_roleFilter; }
    bool isLoading() const { return m_list.isLoading(); }
    bool hasMore() const { return m_list.hasMore(); }
    DropdownField *roleDropdown() const { return m_filter; }
    AppTextField *searchField() const { return m_search; }
    SettingsRowList *rowList() const { return m_rows; }
    QTimer *searchTimer() { return &m_debounce; }

    void chooseRole(const QString &value);
    void loadUsers();
    void resetAndReload();
    QList<SettingsMenuItem> menuItems(int row);
    ConfirmDialog *kickUser(int row);
    ChangeRoleDialog *showChangeRoleDialog(int row);

    // "加入于 …" and "活跃于 …" or "从未活跃".
    static QString joinText(const member_settings::ChannelUserSetting &member);
    static QString activeText(const member_settings::ChannelUserSetting &member);

private:
    using List = RecordList<member_settings::ChannelUserSetting>;
    void fetch(List::Request request);
    static QCoro::Task<void> runFetch(MemberSettingsPage *self, ApiService *api, QString channelId,
                                      std::optional<QString> roleId, std::optional<QString> keyword,
                                      List::Request request);
    static QCoro::Task<void> runLoadRoles(MemberSettingsPage *self, ApiService *api, QString channelId);
    static QCoro::Task<void> runKick(QPointer<MemberSettingsPage> self, ApiService *api, QString channelId,
                                     QString channelUserId);
    void appendRows(qsizetype from);
    QWidget *buildRow(const member_settings::ChannelUserSetting &member);
    void syncListState();
    void applyRoles();
    void loadRoles();

    ApiService &m_api;
    ChannelProvider &m_channels;
    Toaster &m_toasts;
    ImageLoader *m_images;
    QString m_channelId;
    QString m_roleFilter = QStringLiteral("all");
    List m_list;
    QList<ChannelRole> m_roles;
    bool m_rolesFailed = false;
    QTimer m_debounce;
    DropdownField *m_filter = nullptr;
    AppTextField *m_search = nullptr;
    SettingsRowList *m_rows = nullptr;
    LoadErrorLine *m_rolesFailure = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
