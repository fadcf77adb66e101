#pragma once

#include "models/channel/channel.h"
#include "models/channel/channel_permission.h"

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channel"; holds nothing but the REST client.
class ChannelApi {
public:
    explicit ChannelApi(ApiService &api);

    // The member's servers in reply order; empty when the reply has no body.
    QCoro::Task<QList<Channel>> getChannelList();
    // The member's powers in one server; nothing when the reply has no body.
    QCoro::Task<std::optional<ChannelPermission>> getChannelPermissions(QString channelId);

private:
    ApiService &m_api;
};

} // namespace kivo
