#include "pages/channel/settings/group_channel_settings_dialog.h"

#include "api/channel/channel_son_api.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/settings/settings_page_builders.h"
#include "services/api_service.h"
#include "services/channel/channel_provider.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"

#include <QLabel>
#include <QPointer>

namespace kivo {

namespace {

QCoro::Task<void> deleteChannelSon(QPointer<GroupChannelSettingsDialog> overlay, ApiService *api, Toaster *toasts,
                                   QString channelId, QString channelSonId,
                                   ChannelSettingsOpeners::OnDeleted onDeleted) {
    std::optional<QString> next;
    try {
        ChannelSonApi sons(api->quiet());
        next = co_await sons.deleteChannelSon(channelId, channelSonId);
    } catch (const std::exception &error) {
        // The confirmation closes; the overlay stays for another try.
        toasts->showError(QStringLiteral("删除失败: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    if (onDeleted)
        onDeleted(next);
    toasts->showSuccess(QStringLiteral("频道删除成功"));
    if (overlay)
        overlay->close();
}

} // namespace

namespace {
QString channelSettingsTitle(const QString &channelName) { return QStringLiteral("\"%1\"频道设置").arg(channelName); }
} // namespace

GroupChannelSettingsDialog::GroupChannelSettingsDialog(QWidget *context, const ChannelServices &services,
                                                       QString channelId, QString channelName, QString channelSonId,
                                                       ChannelSettingsOpeners::OnDeleted onDeleted)
    : GroupChannelSettingsDialog(context, services, std::move(channelId),
                                 std::make_shared<QString>(std::move(channelName)), std::move(channelSonId),
                                 std::move(onDeleted)) {}

GroupChannelSettingsDialog::GroupChannelSettingsDialog(QWidget *context, const ChannelServices &services,
                                                       QString channelId, std::shared_ptr<QString> channelName,
                                                       QString channelSonId,
                                                       ChannelSettingsOpeners::OnDeleted onDeleted)
    : SettingsOverlayFrame(
          context, channelSettingsTitle(*channelName), SettingsMenus::channel(), services.channels, SettingsViewer{},
          [services, channelId, channelName, channelSonId](const QString &title, QWidget *parent) {
              return buildSettingsPage(
                  title, SettingsPageContext{services, channelId, {}, {}, channelSonId, *channelName}, parent);
          }),
      m_services(services), m_channelId(std::move(channelId)), m_channelName(std::move(channelName)),
      m_channelSonId(std::move(channelSonId)), m_onDeleted(std::move(onDeleted)) {
    setObjectName(QStringLiteral("GroupChannelSettingsDialog"));
    // A saved name shows in the title at once, and in the pages built from now on.
    connect(&m_services.channels, &ChannelProvider::channelSonRenamed, this,
            [this](const QString &channelId, const QString &channelSonId, const QString &name) {
                if (channelId != m_channelId || channelSonId != m_channelSonId)
                    return;
                *m_channelName = name;
                titleLabel()->setText(channelSettingsTitle(name));
            });
}

void GroupChannelSettingsDialog::startDeletion() {
    QPointer<GroupChannelSettingsDialog> self(this);
    ApiService *api = &m_services.api;
    Toaster *toasts = &m_services.toasts;
    const QString channelId = m_channelId;
    const QString channelSonId = m_channelSonId;
    const auto onDeleted = m_onDeleted;
    showConfirmDialog(this, QStringLiteral("删除频道"),
                      QStringLiteral("确定要删除频道\"%1\"吗？此操作不可撤销。").arg(*m_channelName),
                      {.icon = QStringLiteral("delete_outline"),
                       .iconColor = ThemeHelper::errorColor(),
                       .onConfirm = [self, api, toasts, channelId, channelSonId, onDeleted] {
                           return deleteChannelSon(self, api, toasts, channelId, channelSonId, onDeleted);
                       }});
}

} // namespace kivo
