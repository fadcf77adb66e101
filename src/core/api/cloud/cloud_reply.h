#pragma once

#include "models/cloud/form_fields.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/json_reader.h"
#include "utils/type_converter.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace kivo::cloud {

// Reply shapes of the cloud clients. A wrong shape is found after the REST client returned, so
// nobody has shown it yet: it is a PayloadError.

// The catalogue's list rule: a body that is not a list (false, an object, or true for a missing
// body) is an empty list; in a list every element must read, or the whole call fails.
template <typename T> QList<T> listOrEmpty(const QJsonValue &body, const QString &what) {
    if (!body.isArray())
        return {};
    return json::recordList<T>(body, what);
}

// A body that must be a list of records.
template <typename T> QList<T> replyList(const QJsonValue &body, const QString &what) {
    if (!body.isArray())
        throw PayloadError(QStringLiteral("%1的响应格式错误").arg(what));
    return json::recordList<T>(body, what);
}

inline QJsonObject replyObject(const QJsonValue &body, const QString &what) {
    if (!body.isObject())
        throw PayloadError(QStringLiteral("%1的响应格式错误").arg(what));
    return body.toObject();
}

// A price is a number (its shortest text, "12.5") or a text. A reply without body arrives as true
// and must not become the price "true".
inline QString priceText(const QJsonValue &body) {
    if (!body.isDouble() && !body.isString())
        throw PayloadError(QStringLiteral("价格的响应格式错误"));
    return TypeConverter::parseString(body);
}

// A form as a query, in the form's key order, every value as its text.
inline QueryParams formQuery(const FormFields &fields) {
    QueryParams query;
    for (const auto &[key, value] : fields)
        query.append({key, value.toVariant()});
    return query;
}

} // namespace kivo::cloud
