#include "api/channel/channel_user_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

namespace kivo {

namespace {
QJsonObject pageObject(const QJsonValue &body) {
    if (!body.isObject())
        throw JsonError(QStringLiteral("成员列表格式错误"));
    return body.toObject();
}
} // namespace

ChannelUserApi::ChannelUserApi(ApiService &api) : m_api(api) {}

QCoro::Task<ChannelUserResponse> ChannelUserApi::getChannelUser(QString channelId, int currentPage) {
    const QueryParams query{{QStringLiteral("channelId"), channelId},
                            {QStringLiteral("currentPage"), currentPage},
                            {QStringLiteral("pageSize"), kPageSize}};
    auto call = m_api.get(QStringLiteral("/channelUser/getChannelUser"), query);
    const QJsonValue body = co_await call;
    co_return ChannelUserResponse::fromJson(pageObject(body));
}

QCoro::Task<member_settings::ChannelUserSettingResponse>
ChannelUserApi::getChannelUserBySetting(QString channelId, std::optional<QString> channelRoleId, int currentPage,
                                        std::optional<QString> keyword) {
    QueryParams query{{QStringLiteral("channelId"), channelId}};
    if (channelRoleId)
        query.append({QStringLiteral("channelRoleId"), *channelRoleId});
    if (keyword)
        query.append({QStringLiteral("keyword"), *keyword});
    query.append({QStringLiteral("currentPage"), currentPage});
    query.append({QStringLiteral("pageSize"), kSettingPageSize});
    auto call = m_api.get(QStringLiteral("/channelUser/getChannelUserBySetting"), query);
    const QJsonValue body = co_await call;
    co_return member_settings::ChannelUserSettingResponse::fromJson(pageObject(body));
}

QCoro::Task<void> ChannelUserApi::kickChannelUser(QString channelId, QString channelUserId) {
    const QJsonObject body{{QStringLiteral("channelId"), channelId}, {QStringLiteral("channelUserId"), channelUserId}};
    auto call = m_api.post(QStringLiteral("/channelUser/kickChannelUser"), body);
    co_await call;
}

} // namespace kivo
