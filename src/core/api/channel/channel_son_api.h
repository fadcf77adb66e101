#pragma once

#include "models/channel/channel_son.h"

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelSon": one channel of a server.
class ChannelSonApi {
public:
    explicit ChannelSonApi(ApiService &api);

    QCoro::Task<channel_son::ChannelSon> getChannelSon(QString channelId, QString channelSonId);
    // The server's text channels; empty when the reply has no body.
    QCoro::Task<QList<ChannelSonListItem>> getChannelSonList(QString channelId);
    QCoro::Task<ChannelSonAssistance> getSonAssistance(QString channelSonId);
    QCoro::Task<void> saveSonAssistance(QString channelSonId, QString name, std::optional<QString> description);
    // The id of a channel of the same server to open next, or nothing.
    QCoro::Task<std::optional<QString>> deleteChannelSon(QString channelId, QString channelSonId);

private:
    ApiService &m_api;
};

} // namespace kivo
