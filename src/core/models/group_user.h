#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// One member of a group conversation.
struct GroupUser {
    std::optional<QString> role;
    QString userId;
    QString nickname;
    QString nicknameCode;
    std::optional<QString> headPortrait;
    bool online = false;

    // "userId", "nickname" and "nicknameCode" are required text.
    static GroupUser fromJson(const QJsonObject &json);
    // "role" always (null when none), "headPortrait" only when set.
    QJsonObject toJson() const;

    bool operator==(const GroupUser &) const = default;
};

} // namespace kivo
