#include "models/cloud/server_database.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

namespace {
// The object under the key, nothing when it is missing or null; anything else throws.
std::optional<QJsonObject> databaseLevel(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return json::optObject(json, key);
}

std::optional<DatabasePassword> readDatabasePassword(const QJsonObject &json) {
    const auto relationships = databaseLevel(json, QStringLiteral("relationships"));
    if (!relationships)
        return std::nullopt;
    const auto password = databaseLevel(*relationships, QStringLiteral("password"));
    if (!password)
        return std::nullopt;
    const auto attributes = databaseLevel(*password, QStringLiteral("attributes"));
    if (!attributes)
        return std::nullopt;
    return DatabasePassword::fromJson(*attributes);
}
} // namespace

ServerDatabase ServerDatabase::fromJson(const QJsonObject &json) {
    ServerDatabase d;
    d.id = json::optString(json, QStringLiteral("id"));
    d.host = DatabaseHost::fromJson(json::optObject(json, QStringLiteral("host")));
    d.name = json::optString(json, QStringLiteral("name"));
    d.username = json::optString(json, QStringLiteral("username"));
    d.connections_from = json::optString(json, QStringLiteral("connections_from"));
    const QJsonValue max = json.value(QStringLiteral("max_connections"));
    if (!max.isUndefined() && !max.isNull())
        d.max_connections = json::optInt(json, QStringLiteral("max_connections"));
    d.databasePassword = readDatabasePassword(json);
    return d;
}

QJsonObject ServerDatabase::toJson() const {
    QJsonValue relationships;
    if (databasePassword) {
        relationships = QJsonObject{
            {QStringLiteral("password"), QJsonObject{{QStringLiteral("object"), QStringLiteral("database_password")},
                                                     {QStringLiteral("attributes"), databasePassword->toJson()}}}};
    }
    return {{QStringLiteral("id"), id},
            {QStringLiteral("host"), host.toJson()},
            {QStringLiteral("name"), name},
            {QStringLiteral("username"), username},
            {QStringLiteral("connections_from"), connections_from},
            {QStringLiteral("max_connections"), max_connections ? QJsonValue(*max_connections) : QJsonValue()},
            {QStringLiteral("relationships"), relationships}};
}

} // namespace kivo::cloud
