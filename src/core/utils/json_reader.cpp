#include "utils/json_reader.h"

#include "services/api_exception.h"
#include "utils/checked_number.h"

namespace kivo::json {

namespace {
bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

[[noreturn]] void wrongKind(const QString &key, const char *expected) {
    throw JsonError(QStringLiteral("字段 %1 类型错误，应为%2").arg(key, QString::fromUtf8(expected)));
}

QDateTime parseTime(const QString &text) {
    auto time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return time;
}
} // namespace

bool isInteger(const QJsonValue &value) {
    return value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger());
}

QString optString(const QJsonObject &o, const QString &key, const QString &fallback) {
    const auto v = o.value(key);
    if (absent(v))
        return fallback;
    if (!v.isString())
        wrongKind(key, "文本");
    return v.toString();
}

qint64 optInt(const QJsonObject &o, const QString &key, qint64 fallback) {
    const auto v = o.value(key);
    if (absent(v))
        return fallback;
    if (!isInteger(v))
        wrongKind(key, "整数");
    return v.toInteger();
}

double optDouble(const QJsonObject &o, const QString &key, double fallback) {
    const auto v = o.value(key);
    if (absent(v))
        return fallback;
    if (!v.isDouble())
        wrongKind(key, "数字");
    return v.toDouble();
}

bool optBool(const QJsonObject &o, const QString &key, bool fallback) {
    const auto v = o.value(key);
    if (absent(v))
        return fallback;
    if (!v.isBool())
        wrongKind(key, "布尔值");
    return v.toBool();
}

QJsonObject optObject(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isObject())
        wrongKind(key, "对象");
    return v.toObject();
}

QJsonArray optArray(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        wrongKind(key, "列表");
    return v.toArray();
}

std::optional<QString> nullableString(const QJsonObject &o, const QString &key) {
    if (absent(o.value(key)))
        return std::nullopt;
    return requireString(o, key);
}

QDateTime optDateTime(const QJsonObject &o, const QString &key) {
    const auto text = optString(o, key);
    if (text.isEmpty())
        return {};
    return parseTime(text);
}

std::optional<bool> nullableBool(const QJsonObject &o, const QString &key) {
    if (absent(o.value(key)))
        return std::nullopt;
    return optBool(o, key);
}

std::optional<qint64> nullableInt(const QJsonObject &o, const QString &key) {
    if (absent(o.value(key)))
        return std::nullopt;
    return requireInt(o, key);
}

QString requireString(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (!v.isString())
        wrongKind(key, "文本");
    return v.toString();
}

qint64 requireInt(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (!isInteger(v))
        wrongKind(key, "整数");
    return v.toInteger();
}

bool requireBool(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    if (!v.isBool())
        wrongKind(key, "布尔值");
    return v.toBool();
}

qint64 requireTruncatedInt(const QJsonObject &o, const QString &key) {
    const auto v = o.value(key);
    const auto whole = v.isDouble() ? truncatedInt64(v.toDouble()) : std::nullopt;
    if (!whole)
        wrongKind(key, "数字");
    return *whole;
}

QDateTime requireDateTime(const QJsonObject &o, const QString &key) {
    const QDateTime time = parseTime(requireString(o, key));
    if (!time.isValid())
        wrongKind(key, "ISO-8601 时间");
    return time;
}

std::optional<qint64> wholeNumber(const QJsonValue &value) {
    if (isInteger(value))
        return value.toInteger();
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().toLongLong(&ok, 10);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

QJsonValue orNull(const std::optional<QString> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

QJsonValue orNull(const std::optional<qint64> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

void notAListOfRecords(const QString &key) { wrongKind(key, "对象列表"); }

QJsonValue dateTimeValue(const QDateTime &time) {
    if (!time.isValid())
        return QJsonValue::Null;
    return time.toString(Qt::ISODateWithMs);
}

} // namespace kivo::json
