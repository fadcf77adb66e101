#include "models/user/user_rebate_record.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

namespace kivo {

UserRebateRecord UserRebateRecord::fromJson(const QJsonObject &json) {
    UserRebateRecord record;
    record.userId = json::requireString(json, QStringLiteral("userId"));
    record.nickname = json::requireString(json, QStringLiteral("nickname"));
    record.headPortrait = json::requireString(json, QStringLiteral("headPortrait"));
    record.nicknameCode = json::requireString(json, QStringLiteral("nicknameCode"));
    record.inviteRatio = TypeConverter::parseDouble(json.value(QStringLiteral("inviteRatio")));
    record.rebateAmount = TypeConverter::parseDouble(json.value(QStringLiteral("rebateAmount")));
    record.useType = json::requireString(json, QStringLiteral("useType"));
    record.createTime = json::requireString(json, QStringLiteral("createTime"));
    return record;
}

QJsonObject UserRebateRecord::toJson() const {
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("headPortrait"), headPortrait},
            {QStringLiteral("nicknameCode"), nicknameCode},
            {QStringLiteral("inviteRatio"), inviteRatio},
            {QStringLiteral("rebateAmount"), rebateAmount},
            {QStringLiteral("useType"), useType},
            {QStringLiteral("createTime"), createTime}};
}

QString UserRebateRecord::useTypeLabel(const QString &useType) {
    if (useType == QLatin1String("balance"))
        return QStringLiteral("余额充值");
    if (useType == QLatin1String("server"))
        return QStringLiteral("购买服务器");
    if (useType == QLatin1String("server_up"))
        return QStringLiteral("服务器升级");
    if (useType == QLatin1String("server_renew"))
        return QStringLiteral("服务器续费");
    return useType;
}

} // namespace kivo
