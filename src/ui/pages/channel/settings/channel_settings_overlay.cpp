#include "pages/channel/settings/channel_settings_overlay.h"

#include "api/channel/channel_api.h"
#include "navigation/navigator.h"
#include "pages/channel/settings/delete_channel_dialog.h"
#include "pages/channel/settings/settings_page_builders.h"
#include "services/channel/channel_provider.h"
#include "services/user/user_service.h"
#include "toasts/toaster.h"

#include <QPointer>

namespace kivo {

ChannelSettingsOverlay::ChannelSettingsOverlay(QWidget *context, const ChannelServices &services, QString channelId,
                                               QString name, QString createUser)
    : SettingsOverlayFrame(
          context, QStringLiteral("服务器设置"), SettingsMenus::server(), services.channels,
          SettingsViewer{nullptr, services.user.getUserId(), createUser},
          [services, channelId](const QString &title, QWidget *parent) {
              return buildSettingsPage(title, SettingsPageContext{services, channelId, {}, {}, {}, {}}, parent);
          }),
      m_services(services), m_channelId(std::move(channelId)), m_name(std::move(name)) {
    setObjectName(QStringLiteral("ChannelSettingsOverlay"));
    // The deletion asks about the server by its current name.
    connect(&m_services.channels, &ChannelProvider::serverRenamed, this,
            [this](const QString &channelId, const QString &name) {
                if (channelId == m_channelId)
                    m_name = name;
            });
}

void ChannelSettingsOverlay::startDeletion() {
    QPointer<ChannelSettingsOverlay> self(this);
    const ChannelServices services = m_services;
    const QString channelId = m_channelId;
    showDeleteChannelDialog(m_name, this,
                            [self, services, channelId] { return deleteServer(self, services, channelId); });
}

QCoro::Task<void> ChannelSettingsOverlay::deleteServer(QPointer<ChannelSettingsOverlay> overlay,
                                                       ChannelServices services, QString channelId) {
    ChannelApi api(services.api);
    co_await api.deleteChannel(channelId);
    if (!overlay)
        co_return;
    // The reload is the overlay's while it is certainly there, before it closes.
    overlay->m_tasks.start(services.channels.loadChannels());
    // The overlay closes itself; the dialog closes itself once this returns.
    overlay->close();
    services.toasts.showSuccess(QStringLiteral("服务器已删除"));
    services.navigator.go(QStringLiteral("/friend/friend-info/online"));
}

ChannelSettingsOverlay *showChannelSettingsOverlay(QWidget *context, const ChannelServices &services,
                                                   const QString &channelId, const QString &name,
                                                   const QString &createUser) {
    auto *overlay = new ChannelSettingsOverlay(context, services, channelId, name, createUser);
    overlay->open();
    return overlay;
}

} // namespace kivo
