#include "models/friend_ask.h"

#include "utils/date_formatter.h"
#include "utils/json_reader.h"

namespace kivo {

FriendAsk FriendAsk::fromJson(const QJsonObject &json) {
    FriendAsk ask;
    ask.id = json::requireString(json, QStringLiteral("id"));
    ask.userId = json::requireString(json, QStringLiteral("userId"));
    ask.userIdTo = json::requireString(json, QStringLiteral("userIdTo"));
    ask.state = json::requireString(json, QStringLiteral("state"));
    ask.content = json::requireString(json, QStringLiteral("content"));
    ask.createTime = json::requireString(json, QStringLiteral("createTime"));
    ask.nickname = json::requireString(json, QStringLiteral("nickname"));
    ask.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    ask.headPortrait = json::nullableString(json, QStringLiteral("headPortrait"));
    return ask;
}

QJsonObject FriendAsk::toJson() const {
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("userId"), userId},
                     {QStringLiteral("userIdTo"), userIdTo},
                     {QStringLiteral("state"), state},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("createTime"), createTime},
                     {QStringLiteral("nickname"), nickname},
                     {QStringLiteral("nicknameCode"), nicknameCode}};
    if (headPortrait)
        json.insert(QStringLiteral("headPortrait"), *headPortrait);
    return json;
}

QString FriendAsk::friendlyTime() const {
    QJsonObject holder{{QStringLiteral("t"), createTime}};
    return DateFormatter::getTimelineDate(json::optDateTime(holder, QStringLiteral("t")));
}

} // namespace kivo
