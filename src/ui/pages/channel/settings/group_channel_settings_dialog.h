#pragma once

#include "pages/channel/channel_services.h"
#include "pages/channel/channel_settings_openers.h"
#include "pages/channel/settings/settings_overlay_frame.h"

#include <memory>

namespace kivo {

// "编辑频道": the settings of one channel of a server.
class GroupChannelSettingsDialog : public SettingsOverlayFrame {
    Q_OBJECT
public:
    GroupChannelSettingsDialog(QWidget *context, const ChannelServices &services, QString channelId,
                               QString channelName, QString channelSonId, ChannelSettingsOpeners::OnDeleted onDeleted);

protected:
    void startDeletion() override;

private:
    // The name is shared with the page factory, which builds pages with the current one.
    GroupChannelSettingsDialog(QWidget *context, const ChannelServices &services, QString channelId,
                               std::shared_ptr<QString> channelName, QString channelSonId,
                               ChannelSettingsOpeners::OnDeleted onDeleted);

    ChannelServices m_services;
    QString m_channelId;
    std::shared_ptr<QString> m_channelName;
    QString m_channelSonId;
    ChannelSettingsOpeners::OnDeleted m_onDeleted;
};

} // namespace kivo
