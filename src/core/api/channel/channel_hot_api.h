#pragma once

#include "models/channel/channel_hot_channel.h"

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// The servers the platform recommends; one request returns the whole list.
class ChannelHotApi {
public:
    explicit ChannelHotApi(ApiService &api);

    // "keyword" is sent only when given; any body but a list gives an empty list.
    QCoro::Task<QList<ChannelHotChannel>> getHotChannels(std::optional<QString> keyword);

private:
    ApiService &m_api;
};

} // namespace kivo
