#include "api/user/user_blacklist_api.h"

#include "api/friend/friend_reply.h"
#include "services/api_service.h"

#include <QUrl>

namespace kivo {

UserBlacklistApi::UserBlacklistApi(ApiService &api) : m_api(api) {}

QCoro::Task<PaginationResult<UserBlacklist>> UserBlacklistApi::getBlacklist(PaginationParams page) {
    const QueryParams query{{QStringLiteral("currentPage"), page.currentPage},
                            {QStringLiteral("pageSize"), page.pageSize}};
    auto call = m_api.get(QStringLiteral("/userBlacklist/getBlacklist"), query);
    const QJsonValue body = co_await call;
    co_return PaginationResult<UserBlacklist>::fromJson(friend_reply::object(body, QStringLiteral("黑名单")),
                                                        &UserBlacklist::fromJson);
}

QCoro::Task<void> UserBlacklistApi::removeFromBlacklist(QString entryId) {
    auto call = m_api.post(QStringLiteral("/userBlacklist/removeFromBlacklist/") +
                           QString::fromLatin1(QUrl::toPercentEncoding(entryId)));
    co_await call;
}

QCoro::Task<void> UserBlacklistApi::addToBlacklist(QString userId) {
    auto call = m_api.post(QStringLiteral("/userBlacklist/addToBlacklist/") +
                           QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    co_await call;
}

} // namespace kivo
