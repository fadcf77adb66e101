#include "api/channel/channel_user_role_api.h"

#include "services/api_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kivo {

ChannelUserRoleApi::ChannelUserRoleApi(ApiService &api) : m_api(api) {}

QCoro::Task<void> ChannelUserRoleApi::updateUserRoles(QString channelId, QString userId, QStringList roleIds) {
    const QJsonObject body{{QStringLiteral("channelId"), channelId},
                           {QStringLiteral("userId"), userId},
                           {QStringLiteral("roleIds"), QJsonArray::fromStringList(roleIds)}};
    auto call = m_api.post(QStringLiteral("/channelUserRole/updateUserRoles"), body);
    co_await call;
}

} // namespace kivo
