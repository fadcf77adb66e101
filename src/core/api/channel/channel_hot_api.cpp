#include "api/channel/channel_hot_api.h"

#include "services/api_service.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace kivo {

ChannelHotApi::ChannelHotApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<ChannelHotChannel>> ChannelHotApi::getHotChannels(std::optional<QString> keyword) {
    QueryParams query;
    if (keyword)
        query.append({QStringLiteral("keyword"), *keyword});
    // The path is the API server's own spelling.
    auto request = m_api.get(QStringLiteral("/channelHot/getChannelHostList"), query);
    const QJsonValue body = co_await request;
    if (!body.isArray())
        co_return QList<ChannelHotChannel>{};
    co_return json::recordList<ChannelHotChannel>(body, QStringLiteral("channelHotList"));
}

} // namespace kivo
