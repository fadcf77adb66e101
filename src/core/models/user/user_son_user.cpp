#include "models/user/user_son_user.h"

#include "utils/json_reader.h"

namespace kivo {

namespace {
double toDouble(const QJsonValue &value) {
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}
} // namespace

UserSonUser UserSonUser::fromJson(const QJsonObject &json) {
    UserSonUser user;
    user.id = json::requireString(json, QStringLiteral("id"));
    user.nickname = json::requireString(json, QStringLiteral("nickname"));
    user.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    user.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    user.createTime = json::requireString(json, QStringLiteral("createTime"));
    user.totalRebate = toDouble(json.value(QStringLiteral("totalRebate")));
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
