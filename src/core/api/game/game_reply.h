#pragma once

#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace kivo::game_reply {

// Reply shapes of the game clients. A wrong shape fails after the REST client returned, so nobody
// has shown it yet: it is a PayloadError and the caller's failure path handles it.

inline QJsonObject object(const QJsonValue &body, const QString &what) {
    if (!body.isObject())
        throw PayloadError(QStringLiteral("%1的响应格式错误").arg(what));
    return body.toObject();
}

// Every element in reply order; no partial list.
template <typename Record, typename Convert>
QList<Record> list(const QJsonValue &body, const QString &what, Convert convert) {
    if (!body.isArray())
        throw PayloadError(QStringLiteral("%1的响应格式错误").arg(what));
    QList<Record> records;
    for (const QJsonValue &item : body.toArray())
        records.append(convert(object(item, what)));
    return records;
}

} // namespace kivo::game_reply
