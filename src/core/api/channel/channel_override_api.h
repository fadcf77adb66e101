#pragma once

#include "models/channel/channel_son_group_permissions.h"
#include "models/channel/channel_son_role_user.h"
#include "models/pagination.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The permission overrides of a group or a channel: the two resources are twins that differ only in
// their path prefix and the name of their id parameter.
class ChannelOverrideApi {
public:
    // The entries in reply order; a body that is not a list of records fails.
    QCoro::Task<QList<ChannelSonGroupPermissionsModel>> getSonPermissions(QString targetId);
    // One page of picker candidates; no body (null or false) is an empty page. An empty keyword is not sent.
    QCoro::Task<ChannelSonRoleUserResult> getRolesUsers(QString targetId, QString keyword, PaginationParams page);
    // Replaces the whole override list with `entries`, in order.
    QCoro::Task<void> saveSonPermissions(QString targetId, QList<ChannelSonGroupPermissionsModel> entries);

protected:
    ChannelOverrideApi(ApiService &api, QString prefix, QString idParameter);

private:
    ApiService *m_api;
    QString m_prefix;
    QString m_idParameter;
};

// "/channelSonGroupPermissions": the overrides of a group of channels.
class ChannelSonGroupPermissionsApi : public ChannelOverrideApi {
public:
    explicit ChannelSonGroupPermissionsApi(ApiService &api);
};

// "/channelSonPermissions": the overrides of a single channel.
class ChannelSonPermissionsApi : public ChannelOverrideApi {
public:
    explicit ChannelSonPermissionsApi(ApiService &api);
};

} // namespace kivo
