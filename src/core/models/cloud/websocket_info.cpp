#include "models/cloud/websocket_info.h"

#include "models/cloud/tolerant_json.h"

namespace kivo::cloud {

WebsocketInfo WebsocketInfo::fromJson(const QJsonObject &json) {
    return {tolerant::text(json, QStringLiteral("socket")), tolerant::text(json, QStringLiteral("token"))};
}

QJsonObject WebsocketInfo::toJson() const {
    return {{QStringLiteral("socket"), socket}, {QStringLiteral("token"), token}};
}

QString WebsocketInfo::toString() const {
    return QStringLiteral("WebsocketInfo(socket: %1, token: %2...)").arg(socket, token.left(10));
}

} // namespace kivo::cloud
