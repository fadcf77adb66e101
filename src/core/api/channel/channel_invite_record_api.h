#pragma once

#include "models/channel/channel_invite_record.h"
#include "models/pagination.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelInviteRecord": who joined through one invitation link.
class ChannelInviteRecordApi {
public:
    explicit ChannelInviteRecordApi(ApiService &api);

    QCoro::Task<PaginationResult<ChannelInviteRecord>> getInviteRecordList(QString channelId, QString channelInviteId,
                                                                           PaginationParams page);

private:
    ApiService &m_api;
};

} // namespace kivo
