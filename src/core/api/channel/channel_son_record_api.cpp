#include "api/channel/channel_son_record_api.h"

#include "api/friend/friend_reply.h"
#include "services/api_service.h"

namespace kivo {

ChannelSonRecordApi::ChannelSonRecordApi(ApiService &api) : m_api(api) {}

QCoro::Task<PaginationResult<ChannelSonRecord>> ChannelSonRecordApi::getChannelRecord(int currentPage,
                                                                                      QString channelSonId) {
    const QueryParams query{{QStringLiteral("subChannel"), channelSonId},
                            {QStringLiteral("currentPage"), currentPage},
                            {QStringLiteral("pageSize"), kPageSize}};
    auto call = m_api.get(QStringLiteral("/channelSonRecord/getChannelRecord"), query);
    const QJsonValue body = co_await call;
    co_return friend_reply::pageOrEmpty<ChannelSonRecord>(body, QStringLiteral("频道消息"),
                                                          &ChannelSonRecord::fromJson);
}

QCoro::Task<void> ChannelSonRecordApi::sendMessage(QString channelSonId, QString content, QString type) {
    const QJsonObject body{{QStringLiteral("channelSonId"), channelSonId},
                           {QStringLiteral("content"), content},
                           {QStringLiteral("type"), type}};
    auto call = m_api.post(QStringLiteral("/channelSonRecord/sendByChannel"), body);
    co_await call;
}

} // namespace kivo
