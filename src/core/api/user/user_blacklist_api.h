#pragma once

#include "models/pagination.h"
#include "models/user/user_blacklist.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/userBlacklist/": the member's black list. Failures are ApiService's.
class UserBlacklistApi {
public:
    explicit UserBlacklistApi(ApiService &api);

    // The body must be an object: a reply without body fails with JsonError and no toast.
    QCoro::Task<PaginationResult<UserBlacklist>> getBlacklist(PaginationParams page);
    // entryId: the entry's own id, not the blocked user's.
    QCoro::Task<void> removeFromBlacklist(QString entryId);
    QCoro::Task<void> addToBlacklist(QString userId);

private:
    ApiService &m_api;
};

} // namespace kivo
