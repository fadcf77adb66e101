#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace kivo {

// The "sessionId" of a conversation push as text, whatever its JSON kind; none when absent.
inline std::optional<QString> pushedSessionId(const QJsonObject &body) {
    const QJsonValue value = body.value(QStringLiteral("sessionId"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble())
        return QString::number(value.toInteger(qint64(value.toDouble())));
    return value.toVariant().toString();
}

} // namespace kivo
