#pragma once

#include "models/chat_message.h"
#include "utils/delta/delta_document.h"

#include <QDateTime>
#include <QString>

namespace kivo::test {

inline QDateTime chatTime(const QString &iso) { return QDateTime::fromString(iso, Qt::ISODate); }

inline QString deltaText(const QString &line) {
    DeltaDocument document;
    document.insert(line + QLatin1Char('\n'));
    return document.toJsonText();
}

inline QString deltaPicture(const QString &address) {
    DeltaDocument document;
    document.insertEmbed(QStringLiteral("image"), address);
    document.insert(QStringLiteral("\n"));
    return document.toJsonText();
}

inline ChatMessage chatMessage(const QString &id, const QString &user, const QDateTime &time,
                               const QString &content = {}, const QString &type = QStringLiteral("text")) {
    return ChatMessage::create(id, user, QStringLiteral("用户") + user, std::nullopt, type,
                               content.isNull() ? deltaText(QStringLiteral("消息 ") + id) : content, time);
}

} // namespace kivo::test
