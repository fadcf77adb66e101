#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A friend as the friend lists and the friend picker give it.
struct FriendInfo {
    QString sessionId; // the private conversation with this friend
    QString userId;
    QString nickname;
    QString nicknameCode;
    std::optional<QString> headPortrait;
    std::optional<bool> isOnline;

    // The first four keys are required text.
    static FriendInfo fromJson(const QJsonObject &json);
    // "headPortrait" always (null when none), "isOnline" only when known.
    QJsonObject toJson() const;

    bool operator==(const FriendInfo &) const = default;
};

} // namespace kivo
