#pragma once

#include "models/channel/channel_invite.h"
#include "models/channel/channel_invite_info.h"
#include "models/channel/join_channel_result.h"
#include "models/pagination.h"

#include <QJsonObject>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelInvite". Every value put into a path travels as one percent-encoded segment.
class ChannelInviteApi {
public:
    explicit ChannelInviteApi(ApiService &api);

    static constexpr int kInvitePageSize = 20;

    // The reply as it is: "inviteCode" and "expireTime".
    QCoro::Task<QJsonObject> getInviteCode(QString channelId, QString channelSonId);
    QCoro::Task<ChannelInviteInfo> getInviteInfo(QString code);
    // A code, a whole invitation link (sent as its code) or a server's public number.
    QCoro::Task<JoinChannelResult> joinChannel(QString codeLinkOrNumber);
    QCoro::Task<void> sendInvite(QString channelId, QString channelSonId, QString sessionId);
    // status: "all", "normal" or "disabled"; an empty keyword is left out.
    QCoro::Task<PaginationResult<ChannelInvite>> getInviteList(QString channelId, int currentPage, QString keyword,
                                                               QString status);
    QCoro::Task<void> disableInviteCode(QString channelId, QString inviteId);

    // The path joinChannel posts to.
    QString joinPath(const QString &codeLinkOrNumber) const;

private:
    ApiService &m_api;
};

} // namespace kivo
