#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A friend request, made by the member or to the member.
struct FriendAsk {
    QString id;
    QString userId;
    QString userIdTo;
    QString state; // "wait", "ok" or "refuse"
    QString content;
    QString createTime; // ISO-8601 text
    QString nickname;
    QString nicknameCode;
    std::optional<QString> headPortrait;

    // Every key but "headPortrait" is required text.
    static FriendAsk fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The request time as the card shows it ("刚刚", "昨天", "MM-dd", ...).
    QString friendlyTime() const;

    bool operator==(const FriendAsk &) const = default;
};

} // namespace kivo
