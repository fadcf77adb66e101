#include "api/channel/channel_son_api.h"

#include "api/channel/channel_request.h"
#include "api/channel/channel_son_group_api.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

using channel_request::segment;

namespace {
QJsonObject bodyObject(const QJsonValue &body) {
    if (!body.isObject())
        throw JsonError(QStringLiteral("频道格式错误"));
    return body.toObject();
}
} // namespace

ChannelSonApi::ChannelSonApi(ApiService &api) : m_api(api) {}

QCoro::Task<channel_son::ChannelSon> ChannelSonApi::getChannelSon(QString channelId, QString channelSonId) {
    auto request = m_api.get(QStringLiteral("/channelSon/getChannelSon/") + segment(m_api, channelId) +
                             QLatin1Char('/') + segment(m_api, channelSonId));
    const QJsonValue body = co_await request;
    co_return channel_son::ChannelSon::fromJson(bodyObject(body));
}

QCoro::Task<QList<ChannelSonListItem>> ChannelSonApi::getChannelSonList(QString channelId) {
    auto request = m_api.get(QStringLiteral("/channelSon/getChannelSonList/") + segment(m_api, channelId) +
                             QStringLiteral("/text"));
    const QJsonValue body = co_await request;
    QList<ChannelSonListItem> items;
    if (channel_request::noBody(body))
        co_return items;
    if (!body.isArray())
        throw JsonError(QStringLiteral("频道列表格式错误"));
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("频道列表格式错误"));
        items.append(ChannelSonListItem::fromJson(item.toObject()));
    }
    co_return items;
}

QCoro::Task<ChannelSonAssistance> ChannelSonApi::getSonAssistance(QString channelSonId) {
    auto request = m_api.get(QStringLiteral("/channelSon/getSonAssistance/") + segment(m_api, channelSonId));
    const QJsonValue body = co_await request;
    co_return ChannelSonAssistance::fromJson(bodyObject(body));
}

QCoro::Task<void> ChannelSonApi::saveSonAssistance(QString channelSonId, QString name,
                                                   std::optional<QString> description) {
    QJsonObject body;
    body.insert(QStringLiteral("channelSonId"), channelSonId);
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("description"), json::orNull(description));
    auto request = m_api.post(QStringLiteral("/channelSon/saveSonAssistance"), QJsonValue(body));
    co_await request;
}

QCoro::Task<std::optional<QString>> ChannelSonApi::deleteChannelSon(QString channelId, QString channelSonId) {
    QJsonObject body;
    body.insert(QStringLiteral("channelId"), channelId);
    body.insert(QStringLiteral("channelSonId"), channelSonId);
    auto request = m_api.post(QStringLiteral("/channelSon/deleteChannelSon"), QJsonValue(body));
    co_return nextChannelOf(co_await request);
}

} // namespace kivo
