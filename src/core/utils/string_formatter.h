#pragma once

#include <QString>

namespace kivo {

class StringFormatter {
public:
    // Money amounts: "1234567.50" → "1,234,567.50"; "" → "--".
    static QString formatAmount(const QString &amount);
};

} // namespace kivo
