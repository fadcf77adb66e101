#include "models/cloud/server_file.h"

#include "utils/json_reader.h"

namespace kivo::cloud {

ServerFile ServerFile::fromJson(const QJsonObject &json) {
    ServerFile f;
    f.type = json::optString(json, QStringLiteral("type"));
    f.file_size = json::optInt(json, QStringLiteral("file_size"));
    f.last_modified = json::optInt(json, QStringLiteral("last_modified"));
    f.basename = json::optString(json, QStringLiteral("basename"));
    f.extension = json::optString(json, QStringLiteral("extension"));
    f.url = json::nullableString(json, QStringLiteral("url"));
    return f;
}

QJsonObject ServerFile::toJson() const {
    return {{QStringLiteral("type"), type},
            {QStringLiteral("file_size"), file_size},
            {QStringLiteral("last_modified"), last_modified},
            {QStringLiteral("basename"), basename},
            {QStringLiteral("extension"), extension},
            {QStringLiteral("url"), json::orNull(url)}};
}

} // namespace kivo::cloud
