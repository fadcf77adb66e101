#pragma once

#include <QString>

namespace kivo {

// Byte and megabyte sizes: 2 decimals without trailing zeros ("1.5 KB", "2 GB").
class FileSizeFormatter {
public:
    static QString formatBytes(qint64 bytes);
    static QString formatMB(qint64 megabytes);
    static QString formatNumber(double number);
    static qint64 mbToBytes(qint64 megabytes) { return megabytes * 1'048'576; }
};

} // namespace kivo
