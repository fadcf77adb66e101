#pragma once

#include "models/friend_relation.h"
#include "models/pagination.h"
#include "services/api_service.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/friendRelation/": the member's friends. Failures are ApiService's; a reply without
// body is an empty page.
class FriendRelationApi {
public:
    explicit FriendRelationApi(ApiService &api);

    QCoro::Task<PaginationResult<FriendInfo>> getOnlineFriendList(PaginationParams page);
    // "keyword" is sent only when it is given and not empty.
    QCoro::Task<PaginationResult<FriendInfo>> getFriendList(PaginationParams page,
                                                            std::optional<QString> keyword = std::nullopt);
    QCoro::Task<void> deleteFriend(QString userId);

private:
    QCoro::Task<PaginationResult<FriendInfo>> page(QString path, QueryParams query);

    ApiService &m_api;
};

} // namespace kivo
