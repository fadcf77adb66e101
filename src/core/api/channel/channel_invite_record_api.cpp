#include "api/channel/channel_invite_record_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

namespace kivo {

ChannelInviteRecordApi::ChannelInviteRecordApi(ApiService &api) : m_api(api) {}

QCoro::Task<PaginationResult<ChannelInviteRecord>>
ChannelInviteRecordApi::getInviteRecordList(QString channelId, QString channelInviteId, PaginationParams page) {
    const QueryParams query{{QStringLiteral("channelId"), channelId},
                            {QStringLiteral("channelInviteId"), channelInviteId},
                            {QStringLiteral("currentPage"), page.currentPage},
                            {QStringLiteral("pageSize"), page.pageSize}};
    auto call = m_api.get(QStringLiteral("/channelInviteRecord/getInviteRecordList"), query);
    const QJsonValue body = co_await call;
    if (!body.isObject())
        throw JsonError(QStringLiteral("受邀记录格式错误"));
    co_return PaginationResult<ChannelInviteRecord>::fromJson(body.toObject(), &ChannelInviteRecord::fromJson);
}

} // namespace kivo
