#include "pages/channel/settings/group_channel_settings_dialog.h"

#include "api/channel/channel_son_api.h"
#include "app/app_services.h"
#include "pages/channel/settings/settings_page_builders.h"
#include "services/toasts.h"
#include "theme/theme_helper.h"
#include "widgets/dialogs/confirm_dialog.h"

#include <QPointer>

namespace kivo {

namespace {

QCoro::Task<void> deleteChannelSon(QPointer<GroupChannelSettingsDialog> overlay, ApiService *api, QString channelId,
                                   QString channelSonId, ChannelSettingsOpeners::OnDeleted onDeleted) {
    std::optional<QString> next;
    try {
        ChannelSonApi sons(*api);
        next = co_await sons.deleteChannelSon(channelId, channelSonId);
    } catch (const std::exception &error) {
        // The confirmation closes; the overlay stays for another try.
        Toasts::showError(QStringLiteral("删除失败: ") + QString::fromUtf8(error.what()));
        co_return;
    }
    if (onDeleted)
        onDeleted(next);
    Toasts::showSuccess(QStringLiteral("频道删除成功"));
    if (overlay)
        overlay->close();
}

} // namespace

GroupChannelSettingsDialog::GroupChannelSettingsDialog(QWidget *context, AppServices &services, QString channelId,
                                                       QString channelName, QString channelSonId,
                                                       ChannelSettingsOpeners::OnDeleted onDeleted)
    : SettingsOverlayFrame(context, QStringLiteral("\"%1\"频道设置").arg(channelName), SettingsMenus::channel(),
                           services.core.channels, SettingsViewer{},
                           [&services, channelId, channelName, channelSonId](const QString &title, QWidget *parent) {
                               return buildSettingsPage(
                                   title, SettingsPageContext{services, channelId, {}, {}, channelSonId, channelName},
                                   parent);
                           }),
      m_services(services), m_channelId(std::move(channelId)), m_channelName(std::move(channelName)),
      m_channelSonId(std::move(channelSonId)), m_onDeleted(std::move(onDeleted)) {
    setObjectName(QStringLiteral("GroupChannelSettingsDialog"));
}

void GroupChannelSettingsDialog::startDeletion() {
    QPointer<GroupChannelSettingsDialog> self(this);
    ApiService *api = &m_services.core.api;
    const QString channelId = m_channelId;
    const QString channelSonId = m_channelSonId;
    const auto onDeleted = m_onDeleted;
    showConfirmDialog(this, QStringLiteral("删除频道"),
                      QStringLiteral("确定要删除频道\"%1\"吗？此操作不可撤销。").arg(m_channelName),
                      {.icon = QStringLiteral("delete_outline"),
                       .iconColor = ThemeHelper::errorColor(),
                       .onConfirm = [self, api, channelId, channelSonId, onDeleted] {
                           return deleteChannelSon(self, api, channelId, channelSonId, onDeleted);
                       }});
}

} // namespace kivo
