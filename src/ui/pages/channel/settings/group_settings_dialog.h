#pragma once

#include "pages/channel/channel_services.h"
#include "pages/channel/channel_settings_openers.h"
#include "pages/channel/settings/settings_overlay_frame.h"

#include <memory>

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
    // The name is shared with the page factory, which builds pages with the current one.
    GroupSettingsDialog(QWidget *context, const ChannelServices &services, QString groupId,
                        std::shared_ptr<QString> groupName, QString channelId,
                        ChannelSettingsOpeners::OnDeleted onDeleted);

    ChannelServices m_services;
    QString m_groupId;
    std::shared_ptr<QString> m_groupName;
    QString m_channelId;
    ChannelSettingsOpeners::OnDeleted m_onDeleted;
};

} // namespace kivo
