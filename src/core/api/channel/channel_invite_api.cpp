#include "api/channel/channel_invite_api.h"

#include "api/channel/channel_request.h"
#include "services/api_exception.h"
#include "services/api_service.h"

namespace kivo {

using channel_request::segment;

namespace {
const QString kInvalidCode = QStringLiteral("邀请码无效");

QJsonObject objectBody(const QJsonValue &body) {
    if (!body.isObject())
        throw JsonError(QStringLiteral("邀请格式错误"));
    return body.toObject();
}
} // namespace

ChannelInviteApi::ChannelInviteApi(ApiService &api) : m_api(api) {}

QCoro::Task<QJsonObject> ChannelInviteApi::getInviteCode(QString channelId, QString channelSonId) {
    auto request = m_api.get(QStringLiteral("/channelInvite/getInviteCode/") + segment(m_api, channelId) +
                             QLatin1Char('/') + segment(m_api, channelSonId));
    const QJsonValue body = co_await request;
    co_return objectBody(body);
}

QCoro::Task<ChannelInviteInfo> ChannelInviteApi::getInviteInfo(QString code) {
    auto request = m_api.get(QStringLiteral("/channelInvite/getInviteInfo/") + segment(m_api, code, kInvalidCode));
    const QJsonValue body = co_await request;
    co_return ChannelInviteInfo::fromJson(objectBody(body));
}

QString ChannelInviteApi::joinPath(const QString &codeLinkOrNumber) const {
    // The server accepts the code alone; a link's "/" and dot segments would reroute the request.
    return QStringLiteral("/channelInvite/joinChannel/") +
           segment(m_api, channel_request::inviteCodeOf(codeLinkOrNumber), kInvalidCode);
}

QCoro::Task<JoinChannelResult> ChannelInviteApi::joinChannel(QString codeLinkOrNumber) {
    auto request = m_api.post(joinPath(codeLinkOrNumber));
    const QJsonValue body = co_await request;
    co_return JoinChannelResult::fromJson(objectBody(body));
}

QCoro::Task<void> ChannelInviteApi::sendInvite(QString channelId, QString channelSonId, QString sessionId) {
    QJsonObject body;
    body.insert(QStringLiteral("channelId"), channelId);
    body.insert(QStringLiteral("channelSonId"), channelSonId);
    body.insert(QStringLiteral("sessionId"), sessionId);
    auto request = m_api.post(QStringLiteral("/channelInvite/sendInvite"), QJsonValue(body));
    co_await request;
}

QCoro::Task<PaginationResult<ChannelInvite>> ChannelInviteApi::getInviteList(QString channelId, int currentPage,
                                                                             QString keyword, QString status) {
    QueryParams query{{QStringLiteral("channelId"), channelId}, {QStringLiteral("status"), status}};
    if (!keyword.isEmpty())
        query.append({QStringLiteral("keyword"), keyword});
    query.append({QStringLiteral("currentPage"), currentPage});
    query.append({QStringLiteral("pageSize"), kInvitePageSize});
    auto request = m_api.get(QStringLiteral("/channelInvite/getInviteList"), query);
    const QJsonValue body = co_await request;
    co_return PaginationResult<ChannelInvite>::fromJson(objectBody(body), &ChannelInvite::fromJson);
}

QCoro::Task<void> ChannelInviteApi::disableInviteCode(QString channelId, QString inviteId) {
    QJsonObject body;
    body.insert(QStringLiteral("channelId"), channelId);
    body.insert(QStringLiteral("inviteId"), inviteId);
    auto request = m_api.post(QStringLiteral("/channelInvite/disableInviteCode"), QJsonValue(body));
    co_await request;
}

} // namespace kivo
