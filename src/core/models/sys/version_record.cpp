#include "models/sys/version_record.h"

#include "services/api_exception.h"
#include "utils/json_reader.h"

namespace kivo {

VersionRecord VersionRecord::fromJson(const QJsonObject &json) {
    VersionRecord record;
    record.id = json::requireString(json, QStringLiteral("id"));
    record.appVersion = json::requireString(json, QStringLiteral("appVersion"));
    record.content = json::requireString(json, QStringLiteral("content"));
    json::requireString(json, QStringLiteral("createTime"));
    record.createTime = json::optDateTime(json, QStringLiteral("createTime"));
    if (!record.createTime.isValid())
        throw JsonError(QStringLiteral("字段 createTime 不是有效的时间"));
    return record;
}

QJsonObject VersionRecord::toJson() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("appVersion"), appVersion},
            {QStringLiteral("content"), content},
            {QStringLiteral("createTime"), json::dateTimeValue(createTime)}};
}

} // namespace kivo
