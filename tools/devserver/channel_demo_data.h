#pragma once

#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <memory>

namespace kivo::dev {

// The demo servers that the channel areas share: the member's server list with each server's
// groups and channels, as the routes edit it.
std::shared_ptr<QJsonArray> channelServers(DevContext &context);

// A channel of the tree; an empty `lastMessage` is sent as null.
QJsonObject channelSon(const QString &id, const QString &groupId, const QString &name, const QString &type,
                       const QString &lastMessage = {});
QJsonObject channelGroup(const QString &id, const QString &channelId, const QString &name, const QJsonArray &sons);
QJsonObject channelServer(const QString &id, const QString &owner, const QString &name, const QString &defaultChannel,
                          const QJsonArray &groups);

} // namespace kivo::dev
