#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// One text or voice channel of a server's group tree.
struct ChannelSon {
    QString id;
    QString groupId;
    QString name;
    QString type; // "text" or "voice"
    std::optional<QStringList> rtcUsers;
    std::optional<QString> lastMessage;

    static ChannelSon fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A group of channels inside a server.
struct ChannelGroup {
    QString id;
    QString channelId;
    QString name;
    QList<ChannelSon> channelSons;

    static ChannelGroup fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A community server as the member's server list and the server page receive it.
struct Channel {
    QString id;
    std::optional<QString> createUser;
    std::optional<QString> name;
    std::optional<QString> icon;
    std::optional<QString> background;
    std::optional<qint64> level;
    std::optional<qint64> helpNum;
    std::optional<bool> isShowLevel;
    std::optional<QString> defaultChannel;
    std::optional<QString> defaultWelcomeChannel;
    std::optional<QList<ChannelGroup>> channelGroups;
    std::optional<bool> isExist; // false while the member only previews the server

    static Channel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
