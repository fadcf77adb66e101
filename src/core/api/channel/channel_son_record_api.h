#pragma once

#include "models/channel/channel_son_record.h"
#include "models/pagination.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelSonRecord": the stored messages of one channel. Failures are ApiService's.
class ChannelSonRecordApi {
public:
    explicit ChannelSonRecordApi(ApiService &api);

    static constexpr int kPageSize = 50;

    // Newest first; a reply without a body is an empty page.
    QCoro::Task<PaginationResult<ChannelSonRecord>> getChannelRecord(int currentPage, QString channelSonId);
    // type: "text" or "game_invite"; the reply is not used.
    QCoro::Task<void> sendMessage(QString channelSonId, QString content, QString type);

private:
    ApiService &m_api;
};

} // namespace kivo
