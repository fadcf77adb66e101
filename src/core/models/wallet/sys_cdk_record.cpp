#include "models/wallet/sys_cdk_record.h"

#include "utils/json_reader.h"

namespace kivo {

SysCdkRecord SysCdkRecord::fromJson(const QJsonObject &json) {
    SysCdkRecord record;
    record.code = json::requireString(json, QStringLiteral("code"));
    record.item = json::requireString(json, QStringLiteral("item"));
    record.updateTime = json::nullableString(json, QStringLiteral("updateTime"));
    record.packageTitle = json::requireString(json, QStringLiteral("packageTitle"));
    record.itemNum = json::requireTruncatedInt(json, QStringLiteral("itemNum"));
    record.packageUnit = json::requireString(json, QStringLiteral("packageUnit"));
    return record;
}

QJsonObject SysCdkRecord::toJson() const {
    return {{QStringLiteral("code"), code},
            {QStringLiteral("item"), item},
            {QStringLiteral("updateTime"), json::orNull(updateTime)},
            {QStringLiteral("packageTitle"), packageTitle},
            {QStringLiteral("itemNum"), itemNum},
            {QStringLiteral("packageUnit"), packageUnit}};
}

} // namespace kivo
