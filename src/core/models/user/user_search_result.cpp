#include "models/user/user_search_result.h"

#include "utils/json_reader.h"

namespace kivo {

namespace {
void putIfSet(QJsonObject &json, const QString &key, const std::optional<QString> &value) {
    if (value)
        json.insert(key, *value);
}
} // namespace

UserSearchResult UserSearchResult::fromJson(const QJsonObject &json) {
    UserSearchResult result;
    result.id = json::requireString(json, QStringLiteral("id"));
    result.nickname = json::requireString(json, QStringLiteral("nickname"));
    result.nicknameCode = json::nullableString(json, QStringLiteral("nicknameCode"));
    result.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    result.background = json::nullableString(json, QStringLiteral("background"));
    return result;
}

QJsonObject UserSearchResult::toJson() const {
    QJsonObject json{{QStringLiteral("id"), id}, {QStringLiteral("nickname"), nickname}};
    putIfSet(json, QStringLiteral("nicknameCode"), nicknameCode);
    putIfSet(json, QStringLiteral("headPortrait"), headPortrait);
    putIfSet(json, QStringLiteral("background"), background);
    return json;
}

} // namespace kivo
