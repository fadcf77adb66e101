#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kivo {

// One channel of a server template; "text" is a text channel, any other type shows as voice.
struct ChannelTemplateSon {
    QString id;
    QString templateGroupId;
    QString name;
    QString type;

    bool isText() const { return type == QLatin1String("text"); }

    static ChannelTemplateSon fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct ChannelTemplateGroup {
    QString id;
    QString templateId;
    QString name;
    QList<ChannelTemplateSon> channelTemplateSons;

    static ChannelTemplateGroup fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// A named set of groups and channels a new server is created from. Every key is required.
struct ChannelTemplate {
    QString id;
    QString name;
    QString icon;
    QList<ChannelTemplateGroup> channelTemplateGroups;

    static ChannelTemplate fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
