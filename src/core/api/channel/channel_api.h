#pragma once

#include "models/channel/channel.h"
#include "models/channel/channel_info.h"
#include "models/channel/channel_permission.h"

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channel"; holds nothing but the REST client. Server ids travel as one path segment.
class ChannelApi {
public:
    explicit ChannelApi(ApiService &api);

    // The member's servers in reply order; empty when the reply has no body.
    QCoro::Task<QList<Channel>> getChannelList();
    // One server with its group tree; nothing when the reply has no body.
    QCoro::Task<std::optional<Channel>> getChannel(QString channelId);
    // The member's powers in one server; nothing when the reply has no body.
    QCoro::Task<std::optional<ChannelPermission>> getChannelPermissions(QString channelId);
    QCoro::Task<ChannelInfo> getChannelInfo(QString channelId);

    QCoro::Task<void> createChannel(QString channelTemplateId, QString name, QString icon);
    QCoro::Task<void> updateChannelInfo(QString channelId, std::optional<QString> name, std::optional<QString> icon,
                                        std::optional<QString> background, std::optional<QString> introduce,
                                        std::optional<QString> backgroundColorId);
    // defaultNotice: "all" or "at".
    QCoro::Task<void> updateDefaultNotice(QString channelId, QString defaultNotice);
    QCoro::Task<void> updateDefaultWelcomeChannel(QString channelId, QString defaultWelcomeChannel);
    QCoro::Task<void> updateDefaultChannel(QString channelId, QString defaultChannel);
    QCoro::Task<void> updateChannelIsPublic(QString channelId, bool isPublic);
    // The whole group list, each group with its channels nested.
    QCoro::Task<void> updateChannelGroupSort(QString channelId, QList<ChannelGroup> channelGroups);
    QCoro::Task<void> exitChannel(QString channelId);
    QCoro::Task<void> deleteChannel(QString channelId);

private:
    QCoro::Task<void> postBody(QString path, QJsonObject body);

    ApiService &m_api;
};

} // namespace kivo
