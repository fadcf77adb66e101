#pragma once

#include "models/channel/channel.h"

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelSonGroup": the groups of a server and the creation of channels.
class ChannelSonGroupApi {
public:
    explicit ChannelSonGroupApi(ApiService &api);

    // The groups with their channels; any body but a list gives an empty list.
    QCoro::Task<QList<ChannelGroup>> getGroupTree(QString channelId);
    QCoro::Task<void> createGroup(QString channelId, QString name);
    // type: "text" or "voice"; the description is always sent as null.
    QCoro::Task<void> createChannelSon(QString channelId, QString groupId, QString name, QString type);
    QCoro::Task<void> saveGroupAssistance(QString channelSonGroupId, QString name);
    // The id of a channel of the same server to open next, or nothing.
    QCoro::Task<std::optional<QString>> deleteGroup(QString channelId, QString channelSonGroupId);

private:
    ApiService &m_api;
};

// A delete reply: nothing without a body, the text of a text body; anything else is a JsonError.
std::optional<QString> nextChannelOf(const QJsonValue &body);

} // namespace kivo
