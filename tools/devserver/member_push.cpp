#include "member_push.h"

#include "dev_context.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>

namespace kivo::dev {

std::optional<QString> userIdOfSocket(const DevContext &context, QWebSocket *socket) {
    QString token = socket->subprotocol();
    if (token.isEmpty())
        token =
            QString::fromUtf8(socket->request().rawHeader("Sec-WebSocket-Protocol")).section(QLatin1Char(','), 0, 0);
    token = token.trimmed();
    if (token.isEmpty() || !context.tokens.contains(token))
        return std::nullopt;
    return context.tokens.value(token);
}

void pushToUsers(const DevContext &context, const QStringList &userIds, const QString &type, const QJsonObject &body) {
    const QJsonObject frame{{QStringLiteral("type"), type}, {QStringLiteral("body"), body}};
    const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    for (QWebSocket *socket : context.server.webSockets()) {
        const auto userId = userIdOfSocket(context, socket);
        if (userId && userIds.contains(*userId))
            socket->sendTextMessage(text);
    }
}

} // namespace kivo::dev
