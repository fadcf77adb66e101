#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A badge a member owns; `id` is the key the badge selector and the profile save use.
struct UserBadge {
    QString id;
    QString badgeId;
    int isEquip = 0; // 1: worn on the profile card
    QDateTime createTime;
    QString title;
    QString link; // the badge picture's address
    std::optional<QString> introduction;

    // Every key but "introduction" is required (JsonError naming the key).
    static UserBadge fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool equipped() const { return isEquip == 1; }
    bool operator==(const UserBadge &other) const = default;
};

} // namespace kivo
