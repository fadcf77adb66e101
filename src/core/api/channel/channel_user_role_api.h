#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelUserRole": the roles a member holds.
class ChannelUserRoleApi {
public:
    explicit ChannelUserRoleApi(ApiService &api);

    // Replaces the member's roles with `roleIds` (an empty list too); the reply is not read.
    QCoro::Task<void> updateUserRoles(QString channelId, QString userId, QStringList roleIds);

private:
    ApiService &m_api;
};

} // namespace kivo
