#include "models/sys/version_check_result.h"

#include "utils/json_reader.h"

namespace kivo {

namespace {
std::optional<QString> optionalText(const QJsonObject &json, const QString &key) {
    const auto value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return json::optString(json, key);
}
} // namespace

VersionCheckResult VersionCheckResult::fromJson(const QJsonObject &json) {
    VersionCheckResult result;
    result.isUpdate = json::optBool(json, QStringLiteral("isUpdate"));
    result.targetVersion = optionalText(json, QStringLiteral("targetVersion"));
    result.content = optionalText(json, QStringLiteral("content"));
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
