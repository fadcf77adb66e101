#include "models/game/game_notice.h"

#include "utils/json_reader.h"

namespace kivo {

GameNotice GameNotice::fromJson(const QJsonObject &json) {
    GameNotice notice;
    notice.id = json::optString(json, QStringLiteral("id"));
    notice.createTime = json::nullableString(json, QStringLiteral("createTime"));
    notice.createUser = json::nullableString(json, QStringLiteral("createUser"));
    notice.updateTime = json::nullableString(json, QStringLiteral("updateTime"));
    notice.updateUser = json::nullableString(json, QStringLiteral("updateUser"));
    notice.deletedAt = json::nullableString(json, QStringLiteral("deletedAt"));
    notice.title = json::optString(json, QStringLiteral("title"));
    notice.content = json::optString(json, QStringLiteral("content"));
    notice.type = json::optString(json, QStringLiteral("type"));
    notice.sort = json::wholeNumber(json.value(QStringLiteral("sort"))).value_or(0);
    return notice;
}

QJsonObject GameNotice::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("createTime"), json::orNull(createTime)},
                       {QStringLiteral("createUser"), json::orNull(createUser)},
                       {QStringLiteral("updateTime"), json::orNull(updateTime)},
                       {QStringLiteral("updateUser"), json::orNull(updateUser)},
                       {QStringLiteral("deletedAt"), json::orNull(deletedAt)},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("sort"), sort}};
}

} // namespace kivo
