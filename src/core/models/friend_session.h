#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

namespace kivo {

// One entry of the conversation list, as the server lists it and as the local cache stores it.
struct FriendSession {
    QString id;
    QString type; // "friend", "private" or "group"
    std::optional<QString> lastMessage;
    QDateTime lastTime; // invalid when none
    std::optional<QString> userId;
    QString title;
    std::optional<QString> picture;
    std::optional<QString> userNum;
    bool online = false;

    static FriendSession fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const FriendSession &) const = default;
};

} // namespace kivo

// The extra value of the conversation path.
Q_DECLARE_METATYPE(kivo::FriendSession)
