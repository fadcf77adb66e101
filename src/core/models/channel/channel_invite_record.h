#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// One user who joined a server through an invitation link.
struct ChannelInviteRecord {
    QString id;
    QString userId;
    std::optional<QString> nickname;
    std::optional<QString> nicknameCode;
    QString headPortrait;
    QDateTime activeTime; // invalid: never active in the server
    QDateTime joinTime;
    bool isInChannel = false; // still a member
    bool isOnline = false;

    // A required key missing or of another type, or a time that does not parse, is a JsonError.
    static ChannelInviteRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // true/false as given, a number only when it equals 1; anything else is false.
    static bool isInChannelFromJson(const QJsonValue &value);
};

} // namespace kivo
