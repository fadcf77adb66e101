#include "utils/file_size_formatter.h"

#include "utils/checked_number.h"

#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace kivo {

QString FileSizeFormatter::formatNumber(double number) {
    QString text = QString::number(number, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString FileSizeFormatter::formatBytes(qint64 bytes) {
    if (bytes < 1)
        return QStringLiteral("0 B");
    static const QStringList units{QStringLiteral("B"),  QStringLiteral("KB"), QStringLiteral("MB"),
                                   QStringLiteral("GB"), QStringLiteral("TB"), QStringLiteral("PB"),
                                   QStringLiteral("EB"), QStringLiteral("ZB"), QStringLiteral("YB")};
    const int exponent = static_cast<int>(std::floor(std::log(double(bytes)) / std::log(1024.0)));
    const int unit = qMin(exponent, int(units.size()) - 1);
    return formatNumber(double(bytes) / std::pow(1024.0, exponent)) + QLatin1Char(' ') + units[unit];
}

QString FileSizeFormatter::formatMB(qint64 megabytes) {
    if (megabytes < 1)
        return QStringLiteral("0 MB");
    if (megabytes < 1024)
        return formatNumber(double(megabytes)) + QStringLiteral(" MB");
    if (megabytes < 1'048'576)
        return formatNumber(megabytes / 1024.0) + QStringLiteral(" GB");
    return formatNumber(megabytes / 1'048'576.0) + QStringLiteral(" TB");
}

qint64 FileSizeFormatter::mbToBytes(qint64 megabytes) {
    // Scaling by a power of two is exact in a double, so only the range check can fail.
    const auto bytes = truncatedInt64(static_cast<double>(megabytes) * 1'048'576.0);
    if (!bytes)
        throw std::overflow_error("数值超出范围");
    return *bytes;
}

} // namespace kivo
