#include "api/channel/channel_override_api.h"

#include "api/channel/channel_request.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

ChannelOverrideApi::ChannelOverrideApi(ApiService &api, QString prefix, QString idParameter)
    : m_api(&api), m_prefix(std::move(prefix)), m_idParameter(std::move(idParameter)) {}

QCoro::Task<QList<ChannelSonGroupPermissionsModel>> ChannelOverrideApi::getSonPermissions(QString targetId) {
    auto request =
        m_api->get(m_prefix + QStringLiteral("/getSonPermissions/") + channel_request::segment(*m_api, targetId));
    const QJsonValue body = co_await request;
    if (!body.isArray())
        throw JsonError(QStringLiteral("权限覆盖格式错误"));
    co_return json::recordList<ChannelSonGroupPermissionsModel>(body, QStringLiteral("permissions"));
}

QCoro::Task<ChannelSonRoleUserResult> ChannelOverrideApi::getRolesUsers(QString targetId, QString keyword,
                                                                        PaginationParams page) {
    QueryParams query{{QStringLiteral("currentPage"), page.currentPage},
                      {QStringLiteral("pageSize"), page.pageSize},
                      {m_idParameter, targetId}};
    if (!keyword.isEmpty())
        query.append({QStringLiteral("keyword"), keyword});
    auto request = m_api->get(m_prefix + QStringLiteral("/getRolesUsers"), query);
    const QJsonValue body = co_await request;
    if (body.isNull() || body.isUndefined() || body == QJsonValue(false))
        co_return ChannelSonRoleUserResult{};
    if (!body.isObject())
        throw JsonError(QStringLiteral("角色成员列表格式错误"));
    co_return ChannelSonRoleUserResult::fromJson(body.toObject());
}

QCoro::Task<void> ChannelOverrideApi::saveSonPermissions(QString targetId,
                                                         QList<ChannelSonGroupPermissionsModel> entries) {
    QJsonArray body;
    for (const ChannelSonGroupPermissionsModel &entry : entries)
        body.append(entry.saveJson());
    auto request = m_api->post(
        m_prefix + QStringLiteral("/saveSonPermissions/") + channel_request::segment(*m_api, targetId), body);
    co_await request;
}

ChannelSonGroupPermissionsApi::ChannelSonGroupPermissionsApi(ApiService &api)
    : ChannelOverrideApi(api, QStringLiteral("/channelSonGroupPermissions"), QStringLiteral("channelSonGroupId")) {}

ChannelSonPermissionsApi::ChannelSonPermissionsApi(ApiService &api)
    : ChannelOverrideApi(api, QStringLiteral("/channelSonPermissions"), QStringLiteral("channelSonId")) {}

} // namespace kivo
