#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace kivo {

// A user found by nickname, or the other user of a conversation.
struct UserSearchResult {
    QString id;
    QString nickname;
    std::optional<QString> nicknameCode;
    std::optional<QString> headPortrait;
    std::optional<QString> background;

    // "id" and "nickname" are required text; the others stay empty when missing or null.
    static UserSearchResult fromJson(const QJsonObject &json);
    // Optional keys are written only when they hold a value.
    QJsonObject toJson() const;

    bool operator==(const UserSearchResult &other) const = default;
};

} // namespace kivo
