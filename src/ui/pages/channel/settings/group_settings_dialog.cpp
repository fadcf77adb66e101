#include "pages/channel/settings/group_settings_dialog.h"

#include "api/channel/channel_son_group_api.h"
#include "dialogs/confirm_dialog.h"
#include "pages/channel/settings/settings_page_builders.h"
#include "services/channel/channel_provider.h"
#include "theme/theme_helper.h"
#include "toasts/toaster.h"

#include <QLabel>
#include <QPointer>

namespace kivo {

namespace {

QCoro::Task<void> deleteGroup(QPointer<GroupSettingsDialog> overlay, ApiService *api, Toaster *toasts,
                              QString channelId, QString groupId, ChannelSettingsOpeners::OnDeleted onDeleted) {
    // A failure propagates, so the confirmation stays open for another try.
    ChannelSonGroupApi groups(*api);
    const std::optional<QString> next = co_await groups.deleteGroup(channelId, groupId);
    if (onDeleted)
        onDeleted(next);
    toasts->showSuccess(QStringLiteral("分组删除成功"));
    if (overlay)
        overlay->close();
}

} // namespace

namespace {
QString groupSettingsTitle(const QString &groupName) { return QStringLiteral("\"%1\"分组设置").arg(groupName); }
} // namespace

GroupSettingsDialog::GroupSettingsDialog(QWidget *context, const ChannelServices &services, QString groupId,
                                         QString groupName, QString channelId,
                                         ChannelSettingsOpeners::OnDeleted onDeleted)
    : GroupSettingsDialog(context, services, std::move(groupId), std::make_shared<QString>(std::move(groupName)),
                          std::move(channelId), std::move(onDeleted)) {}

GroupSettingsDialog::GroupSettingsDialog(QWidget *context, const ChannelServices &services, QString groupId,
                                         std::shared_ptr<QString> groupName, QString channelId,
                                         ChannelSettingsOpeners::OnDeleted onDeleted)
    : SettingsOverlayFrame(
          context, groupSettingsTitle(*groupName), SettingsMenus::group(), services.channels, SettingsViewer{},
          [services, channelId, groupId, groupName](const QString &title, QWidget *parent) {
              return buildSettingsPage(title, SettingsPageContext{services, channelId, groupId, *groupName, {}, {}},
                                       parent);
          }),
      m_services(services), m_groupId(std::move(groupId)), m_groupName(std::move(groupName)),
      m_channelId(std::move(channelId)), m_onDeleted(std::move(onDeleted)) {
    setObjectName(QStringLiteral("GroupSettingsDialog"));
    // A saved name shows in the title at once, and in the pages built from now on.
    connect(&m_services.channels, &ChannelProvider::groupRenamed, this,
            [this](const QString &channelId, const QString &groupId, const QString &name) {
                if (channelId != m_channelId || groupId != m_groupId)
                    return;
                *m_groupName = name;
                titleLabel()->setText(groupSettingsTitle(name));
            });
}

void GroupSettingsDialog::startDeletion() {
    QPointer<GroupSettingsDialog> self(this);
    ApiService *api = &m_services.api;
    Toaster *toasts = &m_services.toasts;
    const QString channelId = m_channelId;
    const QString groupId = m_groupId;
    const auto onDeleted = m_onDeleted;
    showConfirmDialog(this, QStringLiteral("删除分组"),
                      QStringLiteral("确定要删除分组\"%1\"吗？该分组下的所有频道也会被删除。").arg(*m_groupName),
                      {.icon = QStringLiteral("delete_outline"),
                       .iconColor = ThemeHelper::errorColor(),
                       .onConfirm = [self, api, toasts, channelId, groupId, onDeleted] {
                           return deleteGroup(self, api, toasts, channelId, groupId, onDeleted);
                       }});
}

} // namespace kivo
