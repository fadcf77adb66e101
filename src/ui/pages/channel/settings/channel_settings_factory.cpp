#include "pages/channel/settings/channel_settings_factory.h"

#include "pages/channel/settings/channel_settings_overlay.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_settings_dialog.h"

namespace kivo {

ChannelSettingsOpeners makeChannelSettingsOpeners(const ChannelServices &services) {
    ChannelSettingsOpeners openers;
    openers.server = [services](QWidget *context, QString serverId, QString serverName, QString creatorUserId) {
        showChannelSettingsOverlay(context, services, serverId, serverName, creatorUserId);
    };
    openers.group = [services](QWidget *context, QString groupId, QString groupName, QString serverId,
                               ChannelSettingsOpeners::OnDeleted onDeleted) {
        (new GroupSettingsDialog(context, services, groupId, groupName, serverId, std::move(onDeleted)))->open();
    };
    openers.channel = [services](QWidget *context, QString serverId, QString channelName, QString channelSonId,
                                 ChannelSettingsOpeners::OnDeleted onDeleted) {
        (new GroupChannelSettingsDialog(context, services, serverId, channelName, channelSonId, std::move(onDeleted)))
            ->open();
    };
    return openers;
}

} // namespace kivo
