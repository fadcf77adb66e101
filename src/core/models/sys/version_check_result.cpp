#include "models/sys/version_check_result.h"

#include "utils/json_reader.h"

namespace kivo {

VersionCheckResult VersionCheckResult::fromJson(const QJsonObject &json) {
    VersionCheckResult result;
    result.isUpdate = json::optBool(json, QStringLiteral("isUpdate"));
    result.targetVersion = json::nullableString(json, QStringLiteral("targetVersion"));
    result.content = json::nullableString(json, QStringLiteral("content"));
    return result;
}

QJsonObject VersionCheckResult::toJson() const {
    QJsonObject json{{QStringLiteral("isUpdate"), isUpdate}};
    if (targetVersion)
        json.insert(QStringLiteral("targetVersion"), *targetVersion);
    if (content)
        json.insert(QStringLiteral("content"), *content);
    return json;
}

} // namespace kivo
