#pragma once

#include "models/friend_record.h"
#include "models/pagination.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/friendRecord/": the stored messages of a conversation. Failures are ApiService's.
class FriendRecordApi {
public:
    explicit FriendRecordApi(ApiService &api);

    static constexpr int kPageSize = 50;

    // Newest first; a reply without body is an empty page, any other reply that is no object fails.
    QCoro::Task<PaginationResult<FriendRecord>> getFriendRecords(int currentPage, QString sessionId);
    // type: "text", "game_invite" or "channel_invite"; the reply is not used.
    QCoro::Task<void> sendMessage(QString content, QString sessionId, QString type);

private:
    ApiService &m_api;
};

} // namespace kivo
