#include "models/user/user_son_user.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

namespace kivo {

UserSonUser UserSonUser::fromJson(const QJsonObject &json) {
    UserSonUser user;
    user.id = json::requireString(json, QStringLiteral("id"));
    user.nickname = json::requireString(json, QStringLiteral("nickname"));
    user.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    user.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    user.createTime = json::requireString(json, QStringLiteral("createTime"));
    user.totalRebate = TypeConverter::parseDouble(json.value(QStringLiteral("totalRebate")));
    return user;
}

QJsonObject UserSonUser::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("nicknameCode"), nicknameCode},
            {QStringLiteral("headPortrait"), headPortrait},
            {QStringLiteral("createTime"), createTime},
            {QStringLiteral("totalRebate"), totalRebate}};
}

} // namespace kivo
