#pragma once

#include "dev_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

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

// The made-up members of the demo servers, "开黑伙伴1" to "开黑伙伴60" with the ids "19001" on: their
// user record, the same in the member column and on the profile card.
constexpr int kDemoPartnerCount = 60;
QJsonObject demoPartner(int n);
// The record of the made-up member with that id; none for any other id.
std::optional<QJsonObject> demoPartnerById(const QString &id);

} // namespace kivo::dev
