#include "services/websocket_message.h"

#include "utils/json_reader.h"

#include <QJsonDocument>

namespace kivo {

WebSocketMessage WebSocketMessage::fromJson(const QJsonObject &json) {
    WebSocketMessage message;
    message.type = json::optString(json, QStringLiteral("type"));
    message.body = json::optObject(json, QStringLiteral("body"));
    return message;
}

QJsonObject WebSocketMessage::toJson() const {
    return {{QStringLiteral("type"), type}, {QStringLiteral("body"), body}};
}

QString WebSocketMessage::toString() const {
    return QStringLiteral("{type: %1, body: %2}")
        .arg(type, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
}

} // namespace kivo
