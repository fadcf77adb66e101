#include "pages/channel/settings/settings_menu.h"

#include "models/channel/channel_permission.h"

namespace kivo {

namespace {

SettingsMenuEntry page(const QString &title, const QString &permission = {}) { return {title, permission}; }

} // namespace

QList<SettingsMenuGroup> SettingsMenus::server() {
    return {
        {QStringLiteral("基本设置"),
         true,
         {page(QStringLiteral("服务器基本设置"), QStringLiteral("edit_channel")),
          page(QStringLiteral("角色权限"), QStringLiteral("edit_role"))}},
        {QStringLiteral("成员管理"),
         true,
         {page(QStringLiteral("成员")),
          page(QStringLiteral("邀请链接")),
          {QStringLiteral("删除服务器"), {}, true, true, true}}},
    };
}

QList<SettingsMenuGroup> SettingsMenus::group() {
    return {
        {QStringLiteral("基本设置"),
         true,
         {page(QStringLiteral("分组基本设置"), QStringLiteral("edit_channel")),
          page(QStringLiteral("分组权限"), QStringLiteral("edit_role"))}},
        {QStringLiteral("危险操作"),
         false,
         {{QStringLiteral("删除分组"), QStringLiteral("delete_channel"), false, true}}},
    };
}

QList<SettingsMenuGroup> SettingsMenus::channel() {
    return {
        {QStringLiteral("基本设置"),
         true,
         {page(QStringLiteral("频道基本设置"), QStringLiteral("edit_channel")),
          page(QStringLiteral("频道权限"), QStringLiteral("edit_role"))}},
        {QStringLiteral("危险操作"),
         false,
         {{QStringLiteral("删除频道"), QStringLiteral("delete_channel"), false, true}}},
    };
}

bool isMenuEntryVisible(const SettingsMenuEntry &entry, const SettingsViewer &viewer) {
    if (!entry.permission.isEmpty()) {
        // Server-wide powers only: a power granted on one channel does not open its settings.
        if (!viewer.permission || !viewer.permission->has_value() ||
            !(*viewer.permission)->hasAnyPower({entry.permission}))
            return false;
    }
    if (entry.creatorOnly && (!viewer.userId || *viewer.userId != viewer.creatorUserId))
        return false;
    return true;
}

QList<SettingsMenuGroup> visibleMenu(const QList<SettingsMenuGroup> &menu, const SettingsViewer &viewer) {
    QList<SettingsMenuGroup> shown;
    for (const auto &group : menu) {
        SettingsMenuGroup kept{group.title, group.showTitle, {}};
        for (const auto &entry : group.entries)
            if (isMenuEntryVisible(entry, viewer))
                kept.entries.append(entry);
        if (!kept.entries.isEmpty())
            shown.append(kept);
    }
    return shown;
}

QString firstPageTitle(const QList<SettingsMenuGroup> &menu, const SettingsViewer &viewer) {
    for (const auto &group : visibleMenu(menu, viewer))
        for (const auto &entry : group.entries)
            if (!entry.deletion)
                return entry.title;
    return {};
}

} // namespace kivo
