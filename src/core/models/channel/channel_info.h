#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivo {

// One card colour preset of a server.
struct ColorPreset {
    QString id;
    QStringList color;
    QString fontColor;

    static ColorPreset fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // A list gives the text of each item, a text its comma-separated parts trimmed, anything else nothing.
    static QStringList colorFromJson(const QJsonValue &value);
};

// One badge of a server.
struct ChannelBadge {
    QDateTime createTime;
    QString title;
    QString link;
    std::optional<QString> introduction;

    static ChannelBadge fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// The settings of one server as the server settings read them.
struct ChannelInfo {
    QString name;
    std::optional<QString> icon;
    std::optional<QString> inviteId; // the server's public number
    std::optional<QString> iconPreview;
    std::optional<QString> background;
    std::optional<QString> backgroundPreview;
    std::optional<QString> introduce; // rich text as Delta JSON text
    std::optional<QString> backgroundColorId;
    std::optional<QStringList> backgroundColor;
    std::optional<QString> backgroundFontColor;
    bool isPublic = false;
    QString defaultChannel;        // "" when none
    QString defaultWelcomeChannel; // "" when none
    std::optional<QString> defaultNotice;
    std::optional<QList<QJsonObject>> channelBadges; // raw; read each with ChannelBadge::fromJson
    std::optional<qint64> level;
    QList<ColorPreset> colorPresets;
    QDateTime createTime;

    // Without createTime the time of parsing is taken.
    static ChannelInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

} // namespace kivo
