#pragma once

#include "utils/checked_number.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace kivo {

// The "sessionId" of a conversation push as text, whatever its JSON kind; none when absent or a
// number past qint64.
inline std::optional<QString> pushedSessionId(const QJsonObject &body) {
    const QJsonValue value = body.value(QStringLiteral("sessionId"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble()) {
        const auto whole = truncatedInt64(value.toDouble());
        return whole ? std::optional<QString>(QString::number(*whole)) : std::nullopt;
    }
    return value.toVariant().toString();
}

} // namespace kivo
