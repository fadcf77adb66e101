#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace kivo::json {

// Readers for records: optional keys fall back to a default when missing or null; a present key of
// the wrong kind throws JsonError naming the key. Whole doubles count as integers.

bool isInteger(const QJsonValue &value);

QString optString(const QJsonObject &o, const QString &key, const QString &fallback = {});
qint64 optInt(const QJsonObject &o, const QString &key, qint64 fallback = 0);
double optDouble(const QJsonObject &o, const QString &key, double fallback = 0);
bool optBool(const QJsonObject &o, const QString &key, bool fallback = false);
QJsonObject optObject(const QJsonObject &o, const QString &key);
QJsonArray optArray(const QJsonObject &o, const QString &key);
// Nothing when missing or null, so an absent text stays apart from an empty one.
std::optional<QString> nullableString(const QJsonObject &o, const QString &key);
std::optional<bool> nullableBool(const QJsonObject &o, const QString &key);
std::optional<qint64> nullableInt(const QJsonObject &o, const QString &key);
// ISO-8601 text; an invalid QDateTime when missing, null or unparsable.
QDateTime optDateTime(const QJsonObject &o, const QString &key);

QString requireString(const QJsonObject &o, const QString &key);
qint64 requireInt(const QJsonObject &o, const QString &key);
bool requireBool(const QJsonObject &o, const QString &key);
// Any finite JSON number; the fraction, if any, is dropped.
qint64 requireTruncatedInt(const QJsonObject &o, const QString &key);
// ISO-8601 text that must parse.
QDateTime requireDateTime(const QJsonObject &o, const QString &key);

// A JSON integer, or a text holding a decimal integer; nothing for anything else (12.5, "abc", null).
std::optional<qint64> wholeNumber(const QJsonValue &value);

// The text, or null when there is none.
QJsonValue orNull(const std::optional<QString> &value);
QJsonValue orNull(const std::optional<qint64> &value);

// ISO-8601 text of a time, or null when the time is invalid.
QJsonValue dateTimeValue(const QDateTime &time);

// Throws the JsonError of a key that holds a list where each item must be an object.
[[noreturn]] void notAListOfRecords(const QString &key);

// A list of records, each read with T::fromJson; anything else, or an item that is not an object, throws.
template <typename T> QList<T> recordList(const QJsonValue &value, const QString &key) {
    if (!value.isArray())
        notAListOfRecords(key);
    QList<T> out;
    for (const auto &item : value.toArray()) {
        if (!item.isObject())
            notAListOfRecords(key);
        out.append(T::fromJson(item.toObject()));
    }
    return out;
}

// The records, each written with toJson().
template <typename T> QJsonArray recordArray(const QList<T> &items) {
    QJsonArray out;
    for (const auto &item : items)
        out.append(item.toJson());
    return out;
}

} // namespace kivo::json
