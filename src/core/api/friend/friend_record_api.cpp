#include "api/friend/friend_record_api.h"

#include "api/friend/friend_reply.h"
#include "services/api_service.h"

namespace kivo {

FriendRecordApi::FriendRecordApi(ApiService &api) : m_api(api) {}

QCoro::Task<PaginationResult<FriendRecord>> FriendRecordApi::getFriendRecords(int currentPage, QString sessionId) {
    const QueryParams query{{QStringLiteral("sessionId"), sessionId},
                            {QStringLiteral("currentPage"), currentPage},
                            {QStringLiteral("pageSize"), kPageSize}};
    auto call = m_api.get(QStringLiteral("/friendRecord/getFriendRecord"), query);
    const QJsonValue body = co_await call;
    co_return friend_reply::pageOrEmpty<FriendRecord>(body, QStringLiteral("聊天记录"), &FriendRecord::fromJson);
}

QCoro::Task<void> FriendRecordApi::sendMessage(QString content, QString sessionId, QString type) {
    const QJsonObject body{
        {QStringLiteral("sessionId"), sessionId}, {QStringLiteral("content"), content}, {QStringLiteral("type"), type}};
    auto call = m_api.post(QStringLiteral("/friendRecord/doSend"), body);
    co_await call;
}

} // namespace kivo
