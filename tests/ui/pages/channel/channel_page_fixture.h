#pragma once

#include "reply_counter.h"
#include "ui/frame/menu/menu_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>

namespace kivo::test {

// A server's records as the fake server sends them.
struct ChannelJson {
    static QJsonObject son(const QString &id, const QString &groupId, const QString &type = QStringLiteral("text")) {
        return {{"id", id}, {"groupId", groupId}, {"name", QStringLiteral("频道") + id}, {"type", type}};
    }
    static QJsonObject group(const QString &id, const QString &name, const QStringList &sons) {
        QJsonArray list;
        for (const QString &son : sons)
            list.append(ChannelJson::son(son, id));
        return {{"id", id}, {"channelId", "s1"}, {"name", name}, {"channelSons", list}};
    }
    static QJsonObject server(const QString &id, const QJsonArray &groups, QJsonValue isExist = true,
                              const QString &creator = QStringLiteral("99999")) {
        QJsonObject json{
            {"id", id}, {"name", QStringLiteral("服务器") + id}, {"createUser", creator}, {"channelGroups", groups}};
        if (!isExist.isUndefined())
            json.insert("isExist", isExist);
        return json;
    }
    // Server-wide powers, and per channel the powers listed for it.
    static QJsonObject permission(const QStringList &server, const QMap<QString, QStringList> &channels = {}) {
        QJsonObject serverPowers;
        for (const QString &key : server)
            serverPowers.insert(key, true);
        QJsonObject sonPowers;
        for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
            QJsonObject powers;
            for (const QString &key : it.value())
                powers.insert(key, true);
            sonPowers.insert(it.key(), powers);
        }
        return {{"channelPowers", serverPowers}, {"channelSonPowers", sonPowers}};
    }
};

} // namespace kivo::test
