#include "api/friend/friend_relation_api.h"

#include "api/friend/friend_reply.h"
#include "api/wallet/page_query.h"

#include <QUrl>

namespace kivo {

FriendRelationApi::FriendRelationApi(ApiService &api) : m_api(api) {}

QCoro::Task<PaginationResult<FriendInfo>> FriendRelationApi::page(QString path, QueryParams query) {
    auto call = m_api.get(path, query);
    const QJsonValue body = co_await call;
    co_return friend_reply::pageOrEmpty<FriendInfo>(body, QStringLiteral("好友列表"), &FriendInfo::fromJson);
}

QCoro::Task<PaginationResult<FriendInfo>> FriendRelationApi::getOnlineFriendList(PaginationParams page) {
    return this->page(QStringLiteral("/friendRelation/friendOnlinePage"), pageQuery(page));
}

QCoro::Task<PaginationResult<FriendInfo>> FriendRelationApi::getFriendList(PaginationParams page,
                                                                           std::optional<QString> keyword) {
    QueryParams query = pageQuery(page);
    if (keyword && !keyword->isEmpty())
        query.append({QStringLiteral("keyword"), *keyword});
    return this->page(QStringLiteral("/friendRelation/friendPage"), query);
}

QCoro::Task<void> FriendRelationApi::deleteFriend(QString userId) {
    auto call = m_api.post(QStringLiteral("/friendRelation/deleteFriend/") +
                           QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    co_await call;
}

} // namespace kivo
