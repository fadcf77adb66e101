#include "models/sys/agreement.h"

#include "utils/json_reader.h"

namespace kivo {

Agreement Agreement::fromJson(const QJsonObject &json) {
    return {json::optString(json, QStringLiteral("title")), json::optString(json, QStringLiteral("content"))};
}

QJsonObject Agreement::toJson() const {
    return {{QStringLiteral("title"), title}, {QStringLiteral("content"), content}};
}

} // namespace kivo
