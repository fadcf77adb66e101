#pragma once

#include "models/channel/channel_permission.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kivo {

class CustomContextMenu;

// One entry of a row's action menu; a disabled entry is drawn in the disabled colour and ignores taps.
struct SettingsMenuItem {
    QString icon;
    QString text;
    bool enabled = true;
    bool destructive = false; // icon and text in the error colour
    std::function<void()> action;
};

// A member row's menu: "更改角色" with "edit_role", "踢出服务器" with "delete_user", else only "无权限".
QList<SettingsMenuItem> memberMenuItems(const std::optional<ChannelPermission> &permission,
                                        std::function<void()> changeRole, std::function<void()> kick);
// An invitation link's menu: "受邀人记录" always; "作废" with "repeal_invite", greyed for a revoked link.
QList<SettingsMenuItem> inviteMenuItems(const std::optional<ChannelPermission> &permission, bool revoked,
                                        std::function<void()> showRecords, std::function<void()> revoke);

QList<QWidget *> buildSettingsMenu(CustomContextMenu *menu, const QList<SettingsMenuItem> &items);
// Opens the items as a context menu at the pointer over the window of `context`.
void openSettingsMenu(QWidget *context, const QList<SettingsMenuItem> &items, int width);

} // namespace kivo
