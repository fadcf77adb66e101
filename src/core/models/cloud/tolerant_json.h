#pragma once

#include "utils/json_reader.h"
#include "utils/type_converter.h"

#include <QJsonObject>
#include <QString>

namespace kivo::cloud::tolerant {

// The API server's readers that never fail: a text takes any value's text form ("12", "1.5", "true"); an
// integer takes a JSON integer or a numeric text and 0 for anything else (2048.5, "abc", true). A whole
// double counts as an integer, since Qt's JSON cannot tell 4096 from 4096.0.

inline QString text(const QJsonObject &json, const QString &key, const QString &fallback = {}) {
    const QJsonValue value = json.value(key);
    return value.isUndefined() || value.isNull() ? fallback : TypeConverter::parseString(value);
}

inline std::optional<QString> nullableText(const QJsonObject &json, const QString &key) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return TypeConverter::parseString(value);
}

inline qint64 integer(const QJsonObject &json, const QString &key) {
    return json::wholeNumber(json.value(key)).value_or(0);
}

// The object under the key; an empty one for anything else, so a nested record always exists.
inline QJsonObject object(const QJsonObject &json, const QString &key) { return json.value(key).toObject(); }

} // namespace kivo::cloud::tolerant
