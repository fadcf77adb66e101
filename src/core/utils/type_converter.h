#pragma once

#include <QJsonValue>
#include <QString>

namespace kivo {

// Lenient readers for values that arrive as number or text.
class TypeConverter {
public:
    // 0 for null, text that does not parse and other kinds; doubles truncate toward zero.
    static qint64 parseInt(const QJsonValue &value);
    // A number, or text that parses as one; 0 for anything else.
    static double parseDouble(const QJsonValue &value);
    // "" for null, otherwise the value's text form.
    static QString parseString(const QJsonValue &value);
};

} // namespace kivo
