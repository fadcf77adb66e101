#include "api/channel/channel_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>
#include <QUrl>

namespace kivo {

namespace {
QString segment(const QString &id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// The REST client answers `true` for an envelope without a body.
bool noBody(const QJsonValue &body) { return body.isNull() || body.isUndefined() || body.isBool(); }
} // namespace

ChannelApi::ChannelApi(ApiService &api) : m_api(api) {}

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

QCoro::Task<std::optional<ChannelPermission>> ChannelApi::getChannelPermissions(QString channelId) {
    auto request = m_api.get(QStringLiteral("/channel/getChannelPermissions/") + segment(channelId));
    const QJsonValue body = co_await request;
    if (noBody(body))
        co_return std::nullopt;
    if (!body.isObject())
        throw JsonError(QStringLiteral("权限格式错误"));
    co_return ChannelPermission::fromJson(body.toObject());
}

} // namespace kivo
