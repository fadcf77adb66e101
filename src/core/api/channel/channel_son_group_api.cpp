#include "api/channel/channel_son_group_api.h"

#include "api/channel/channel_request.h"
#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

namespace {
const QString kChannelIdKey = QStringLiteral("channelId");
const QString kName = QStringLiteral("name");
} // namespace

std::optional<QString> nextChannelOf(const QJsonValue &body) {
    if (channel_request::noBody(body))
        return std::nullopt;
    if (!body.isString())
        throw JsonError(QStringLiteral("删除结果格式错误"));
    return body.toString();
}

ChannelSonGroupApi::ChannelSonGroupApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<ChannelGroup>> ChannelSonGroupApi::getGroupTree(QString channelId) {
    auto request =
        m_api.get(QStringLiteral("/channelSonGroup/getGroupTree/") + channel_request::segment(m_api, channelId));
    const QJsonValue body = co_await request;
    QList<ChannelGroup> groups;
    if (!body.isArray())
        co_return groups;
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("分组列表格式错误"));
        groups.append(ChannelGroup::fromJson(item.toObject()));
    }
    co_return groups;
}

QCoro::Task<void> ChannelSonGroupApi::createGroup(QString channelId, QString name) {
    QJsonObject body;
    body.insert(kChannelIdKey, channelId);
    body.insert(kName, name);
    auto request = m_api.post(QStringLiteral("/channelSonGroup/createGroup"), QJsonValue(body));
    co_await request;
}

QCoro::Task<void> ChannelSonGroupApi::createChannelSon(QString channelId, QString groupId, QString name, QString type) {
    QJsonObject body;
    body.insert(kChannelIdKey, channelId);
    body.insert(QStringLiteral("groupId"), groupId);
    body.insert(kName, name);
    body.insert(QStringLiteral("description"), QJsonValue::Null);
    body.insert(QStringLiteral("type"), type);
    auto request = m_api.post(QStringLiteral("/channelSonGroup/createChannelSon"), QJsonValue(body));
    co_await request;
}

QCoro::Task<void> ChannelSonGroupApi::saveGroupAssistance(QString channelSonGroupId, QString name) {
    QJsonObject body;
    body.insert(QStringLiteral("channelSonGroupId"), channelSonGroupId);
    body.insert(kName, name);
    auto request = m_api.post(QStringLiteral("/channelSonGroup/saveGroupAssistance"), QJsonValue(body));
    co_await request;
}

QCoro::Task<std::optional<QString>> ChannelSonGroupApi::deleteGroup(QString channelId, QString channelSonGroupId) {
    QJsonObject body;
    body.insert(kChannelIdKey, channelId);
    body.insert(QStringLiteral("channelSonGroupId"), channelSonGroupId);
    auto request = m_api.post(QStringLiteral("/channelSonGroup/deleteGroup"), QJsonValue(body));
    co_return nextChannelOf(co_await request);
}

} // namespace kivo
