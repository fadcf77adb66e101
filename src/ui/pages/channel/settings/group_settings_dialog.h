#pragma once

#include "pages/channel/channel_services.h"
#include "pages/channel/channel_settings_openers.h"
#include "pages/channel/settings/settings_overlay_frame.h"

namespace kivo {

// "编辑分组": the settings of one group of a server.
class GroupSettingsDialog : public SettingsOverlayFrame {
    Q_OBJECT
public:
    GroupSettingsDialog(QWidget *context, const ChannelServices &services, QString groupId, QString groupName,
                        QString channelId, ChannelSettingsOpeners::OnDeleted onDeleted);

protected:
    void startDeletion() override;

private:
    ChannelServices m_services;
    QString m_groupId;
    QString m_groupName;
    QString m_channelId;
    ChannelSettingsOpeners::OnDeleted m_onDeleted;
};

} // namespace kivo
