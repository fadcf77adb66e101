#include "models/game/game_invite_content.h"

#include <QJsonDocument>

namespace kivo {

QJsonObject readGameInviteContent(const QString &text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace kivo
