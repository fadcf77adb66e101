#pragma once

#include <QString>

namespace kivo {

// Byte and megabyte sizes: 2 decimals without trailing zeros ("1.5 KB", "2 GB").
class FileSizeFormatter {
public:
    static QString formatBytes(qint64 bytes);
    static QString formatMB(qint64 megabytes);
    static QString formatNumber(double number);
    // Throws std::overflow_error when the bytes do not fit in qint64.
    static qint64 mbToBytes(qint64 megabytes);
};

} // namespace kivo
