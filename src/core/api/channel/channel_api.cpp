#include "api/channel/channel_api.h"

#include "api/channel/channel_request.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

using channel_request::noBody;
using channel_request::segment;

namespace {
const QString kChannelId = QStringLiteral("channelId");

// The body {"channelId", key}.
QJsonObject channelValue(const QString &channelId, const QString &key, const QJsonValue &value) {
    QJsonObject body;
    body.insert(kChannelId, channelId);
    body.insert(key, value);
    return body;
}

QJsonObject objectBody(const QJsonValue &body, const QString &what) {
    if (!body.isObject())
        throw JsonError(what + QStringLiteral("格式错误"));
    return body.toObject();
}
} // namespace

ChannelApi::ChannelApi(ApiService &api) : m_api(api) {}

QCoro::Task<void> ChannelApi::postBody(QString path, QJsonObject body) {
    auto request = m_api.post(path, QJsonValue(body));
    co_await request;
}

QCoro::Task<QList<Channel>> ChannelApi::getChannelList() {
    auto request = m_api.get(QStringLiteral("/channel/getChannelList"));
    const QJsonValue body = co_await request;
    QList<Channel> channels;
    if (noBody(body))
        co_return channels;
    if (!body.isArray())
        throw JsonError(QStringLiteral("服务器列表格式错误"));
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("服务器列表格式错误"));
        channels.append(Channel::fromJson(item.toObject()));
    }
    co_return channels;
}

QCoro::Task<std::optional<Channel>> ChannelApi::getChannel(QString channelId) {
    auto request = m_api.get(QStringLiteral("/channel/getChannel/") + segment(m_api, channelId));
    const QJsonValue body = co_await request;
    if (noBody(body))
        co_return std::nullopt;
    co_return Channel::fromJson(objectBody(body, QStringLiteral("服务器")));
}

QCoro::Task<std::optional<ChannelPermission>> ChannelApi::getChannelPermissions(QString channelId) {
    auto request = m_api.get(QStringLiteral("/channel/getChannelPermissions/") + segment(m_api, channelId));
    const QJsonValue body = co_await request;
    if (noBody(body))
        co_return std::nullopt;
    co_return ChannelPermission::fromJson(objectBody(body, QStringLiteral("权限")));
}

QCoro::Task<ChannelInfo> ChannelApi::getChannelInfo(QString channelId) {
    auto request = m_api.get(QStringLiteral("/channel/getChannelInfo/") + segment(m_api, channelId));
    const QJsonValue body = co_await request;
    co_return ChannelInfo::fromJson(objectBody(body, QStringLiteral("服务器设置")));
}

QCoro::Task<void> ChannelApi::createChannel(QString channelTemplateId, QString name, QString icon) {
    QJsonObject body;
    body.insert(QStringLiteral("channelTemplateId"), channelTemplateId);
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("icon"), icon);
    co_await postBody(QStringLiteral("/channel/createChannel"), body);
}

QCoro::Task<void> ChannelApi::updateChannelInfo(QString channelId, std::optional<QString> name,
                                                std::optional<QString> icon, std::optional<QString> background,
                                                std::optional<QString> introduce,
                                                std::optional<QString> backgroundColorId) {
    QJsonObject body;
    body.insert(kChannelId, channelId);
    body.insert(QStringLiteral("name"), json::orNull(name));
    body.insert(QStringLiteral("icon"), json::orNull(icon));
    body.insert(QStringLiteral("background"), json::orNull(background));
    body.insert(QStringLiteral("introduce"), json::orNull(introduce));
    body.insert(QStringLiteral("backgroundColorId"), json::orNull(backgroundColorId));
    co_await postBody(QStringLiteral("/channel/updateChannel"), body);
}

QCoro::Task<void> ChannelApi::updateDefaultNotice(QString channelId, QString defaultNotice) {
    return postBody(QStringLiteral("/channel/updateDefault"),
                    channelValue(channelId, QStringLiteral("defaultNotice"), defaultNotice));
}

QCoro::Task<void> ChannelApi::updateDefaultWelcomeChannel(QString channelId, QString defaultWelcomeChannel) {
    return postBody(QStringLiteral("/channel/updateDefaultWelcomeChannel"),
                    channelValue(channelId, QStringLiteral("defaultWelcomeChannel"), defaultWelcomeChannel));
}

QCoro::Task<void> ChannelApi::updateDefaultChannel(QString channelId, QString defaultChannel) {
    return postBody(QStringLiteral("/channel/updateDefaultChannel"),
                    channelValue(channelId, QStringLiteral("defaultChannel"), defaultChannel));
}

QCoro::Task<void> ChannelApi::updateChannelIsPublic(QString channelId, bool isPublic) {
    return postBody(QStringLiteral("/channel/updateIsPublic"),
                    channelValue(channelId, QStringLiteral("isPublic"), isPublic));
}

QCoro::Task<void> ChannelApi::updateChannelGroupSort(QString channelId, QList<ChannelGroup> channelGroups) {
    QJsonArray groups;
    for (const auto &group : channelGroups)
        groups.append(group.toJson());
    QJsonObject body;
    body.insert(kChannelId, channelId);
    body.insert(QStringLiteral("channelGroups"), groups);
    co_await postBody(QStringLiteral("/channel/channelGroupSort"), body);
}

QCoro::Task<void> ChannelApi::exitChannel(QString channelId) {
    auto request = m_api.post(QStringLiteral("/channel/exitChannel/") + segment(m_api, channelId));
    co_await request;
}

QCoro::Task<void> ChannelApi::deleteChannel(QString channelId) {
    auto request = m_api.post(QStringLiteral("/channel/deleteChannel/") + segment(m_api, channelId));
    co_await request;
}

} // namespace kivo
