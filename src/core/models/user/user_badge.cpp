#include "models/user/user_badge.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

UserBadge UserBadge::fromJson(const QJsonObject &json) {
    UserBadge badge;
    badge.id = json::requireString(json, QStringLiteral("id"));
    badge.badgeId = json::requireString(json, QStringLiteral("badgeId"));
    badge.isEquip = int(json::requireTruncatedInt(json, QStringLiteral("isEquip")));
    badge.createTime = json::requireDateTime(json, QStringLiteral("createTime"));
    badge.title = json::requireString(json, QStringLiteral("title"));
    badge.link = json::requireString(json, QStringLiteral("link"));
    badge.introduction = json::nullableString(json, QStringLiteral("introduction"));
    return badge;
}

QJsonObject UserBadge::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("badgeId"), badgeId},
            {QStringLiteral("isEquip"), isEquip},
            {QStringLiteral("createTime"), json::dateTimeValue(createTime)},
            {QStringLiteral("title"), title},
            {QStringLiteral("link"), link},
            {QStringLiteral("introduction"), json::orNull(introduction)}};
}

} // namespace kivo
