#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace kivo {

// How the server pages open the settings screens of a server, a group and a channel. The settings
// area provides them; an empty opener leaves its entry doing nothing.
struct ChannelSettingsOpeners {
    // Called after a successful deletion with the reply: the id of the channel to open next, or nothing.
    using OnDeleted = std::function<void(std::optional<QString> nextChannelId)>;

    // "服务器设置": the server's id and name and its creator's user id.
    std::function<void(QWidget *context, QString serverId, QString serverName, QString creatorUserId)> server;
    // "编辑分组": the group's id and name, the server's id.
    std::function<void(QWidget *context, QString groupId, QString groupName, QString serverId, OnDeleted onDeleted)>
        group;
    // "编辑频道": the server's id, the channel's name and id.
    std::function<void(QWidget *context, QString serverId, QString channelName, QString channelSonId,
                       OnDeleted onDeleted)>
        channel;
};

} // namespace kivo
