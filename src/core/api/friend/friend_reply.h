#pragma once

#include "models/pagination.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace kivo::friend_reply {

// Reply shapes of the friend clients. A reply that does not fit fails after the REST client returned,
// so no toast has been shown for it.

inline QJsonObject object(const QJsonValue &value, const QString &what) {
    if (!value.isObject())
        throw JsonError(QStringLiteral("%1的响应格式错误").arg(what));
    return value.toObject();
}

// Every element of a list reply in order; anything but a list gives an empty list.
template <typename Record, typename Convert>
QList<Record> listOrEmpty(const QJsonValue &body, const QString &what, Convert convert) {
    QList<Record> records;
    if (!body.isArray())
        return records;
    for (const QJsonValue &item : body.toArray())
        records.append(convert(object(item, what)));
    return records;
}

// A page reply; a success without a body (true from the REST client) is an empty page, any other
// shape that is not an object fails.
template <typename Record, typename Convert>
PaginationResult<Record> pageOrEmpty(const QJsonValue &body, const QString &what, Convert convert) {
    if (body.isBool() && body.toBool())
        return {};
    return PaginationResult<Record>::fromJson(object(body, what), convert);
}

} // namespace kivo::friend_reply
