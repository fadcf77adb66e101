#include "models/user/user_search_result.h"

#include "utils/json_reader.h"

namespace kivo {

namespace {
std::optional<QString> nullableString(const QJsonObject &json, const QString &key) {
    const auto value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return json::requireString(json, key);
}

void putIfSet(QJsonObject &json, const QString &key, const std::optional<QString> &value) {
    if (value)
        json.insert(key, *value);
}
} // namespace

UserSearchResult UserSearchResult::fromJson(const QJsonObject &json) {
    UserSearchResult result;
    result.id = json::requireString(json, QStringLiteral("id"));
    result.nickname = json::requireString(json, QStringLiteral("nickname"));
    result.nicknameCode = nullableString(json, QStringLiteral("nicknameCode"));
    result.headPortrait = nullableString(json, QStringLiteral("headPortrait"));
    result.background = nullableString(json, QStringLiteral("background"));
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
