#include "models/cloud/server_backup.h"

#include "utils/json_reader.h"
#include "utils/type_converter.h"

#include <QJsonArray>

namespace kivo::cloud {

namespace {
bool backupKeyAbsent(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    return value.isUndefined() || value.isNull();
}
} // namespace

ServerBackup ServerBackup::fromJson(const QJsonObject &json) {
    ServerBackup b;
    b.uuid = json::optString(json, QStringLiteral("uuid"));
    b.is_successful = json::optBool(json, QStringLiteral("is_successful"));
    b.is_locked = json::optBool(json, QStringLiteral("is_locked"));
    b.name = json::optString(json, QStringLiteral("name"));
    for (const QJsonValue &item : json::optArray(json, QStringLiteral("ignored_files")))
        b.ignored_files.append(TypeConverter::parseString(item));
    b.checksum = json::optString(json, QStringLiteral("checksum"));
    b.bytes = json::optInt(json, QStringLiteral("bytes"));
    const QString created = QStringLiteral("created_at");
    b.created_at = backupKeyAbsent(json, created) ? QDateTime::currentDateTime() : json::requireDateTime(json, created);
    const QString completed = QStringLiteral("completed_at");
    if (!backupKeyAbsent(json, completed))
        b.completed_at = json::requireDateTime(json, completed);
    return b;
}

QJsonObject ServerBackup::toJson() const {
    return {{QStringLiteral("uuid"), uuid},
            {QStringLiteral("is_successful"), is_successful},
            {QStringLiteral("is_locked"), is_locked},
            {QStringLiteral("name"), name},
            {QStringLiteral("ignored_files"), QJsonArray::fromStringList(ignored_files)},
            {QStringLiteral("checksum"), checksum},
            {QStringLiteral("bytes"), bytes},
            {QStringLiteral("created_at"), json::dateTimeValue(created_at)},
            {QStringLiteral("completed_at"), completed_at ? json::dateTimeValue(*completed_at) : QJsonValue()}};
}

QString ServerBackup::formattedCreatedAt() const { return created_at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString ServerBackup::formattedSize() const {
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = kib * 1024;
    constexpr qint64 gib = mib * 1024;
    const auto scaled = [this](qint64 unit, const char *suffix) {
        return QString::number(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 2) + QLatin1Char(' ') +
               QLatin1String(suffix);
    };
    if (bytes < kib)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < mib)
        return scaled(kib, "KB");
    if (bytes >= gib)
        return scaled(gib, "GB");
    return scaled(mib, "MB");
}

} // namespace kivo::cloud
