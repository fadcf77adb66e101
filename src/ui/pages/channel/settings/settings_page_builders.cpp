#include "pages/channel/settings/settings_page_builders.h"

#include "pages/channel/settings/basic_settings_page.h"
#include "pages/channel/settings/channel_basic_settings_page.h"
#include "pages/channel/settings/group_basic_settings_page.h"
#include "pages/channel/settings/group_permission_page.h"
#include "pages/channel/settings/invite_settings_page.h"
#include "pages/channel/settings/member_settings_page.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "services/channel/channel_provider.h"

namespace kivo {

const QHash<QString, SettingsPageBuilder> &settingsPageBuilders() {
    static const QHash<QString, SettingsPageBuilder> builders{
        {QStringLiteral("服务器基本设置"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             return new BasicSettingsPage(c.services, c.channelId, parent);
         }},
        {QStringLiteral("角色权限"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             return new PermissionSettingsPage(c.channelId, c.services.api, parent);
         }},
        {QStringLiteral("成员"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             return new MemberSettingsPage(c.services, c.channelId, parent);
         }},
        {QStringLiteral("邀请链接"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             return new InviteSettingsPage(c.services, c.channelId, parent);
         }},
        {QStringLiteral("分组基本设置"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             auto *page = new GroupBasicSettingsPage(c.services.api, c.services.toasts, c.groupId, c.groupName, parent);
             QObject::connect(page, &GroupBasicSettingsPage::renamed, &c.services.channels,
                              [channels = &c.services.channels, channelId = c.channelId, groupId = c.groupId](
                                  const QString &name) { channels->renameGroup(channelId, groupId, name); });
             return page;
         }},
        {QStringLiteral("分组权限"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             return new GroupPermissionPage(GroupPermissionPage::Mode::group, c.groupId, c.services.api,
                                            &c.services.images, c.services.toasts, parent);
         }},
        {QStringLiteral("频道基本设置"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             auto *page =
                 new ChannelBasicSettingsPage(c.services.api, c.services.toasts, c.channelName, c.channelSonId, parent);
             QObject::connect(page, &ChannelBasicSettingsPage::renamed, &c.services.channels,
                              [channels = &c.services.channels, channelId = c.channelId, channelSonId = c.channelSonId](
                                  const QString &name) { channels->renameChannelSon(channelId, channelSonId, name); });
             return page;
         }},
        {QStringLiteral("频道权限"),
         [](const SettingsPageContext &c, QWidget *parent) -> QWidget * {
             return new GroupPermissionPage(GroupPermissionPage::Mode::channel, c.channelSonId, c.services.api,
                                            &c.services.images, c.services.toasts, parent);
         }},
    };
    return builders;
}

QWidget *buildSettingsPage(const QString &title, const SettingsPageContext &context, QWidget *parent) {
    const auto builder = settingsPageBuilders().value(title);
    return builder ? builder(context, parent) : nullptr;
}

} // namespace kivo
