#pragma once

#include "models/cloud/file_type.h"

#include <QColor>
#include <QDateTime>
#include <QPixmap>
#include <QString>

namespace kivo {

// How the file manager shows an entry: its kind icon, its size and its time.
class FileUtils {
public:
    static constexpr int kIconSize = 24;

    // The kind's 24-pixel icon in the current theme's colours, painted once per kind, theme and scale.
    static QPixmap getFileIcon(cloud::FileType type, qreal devicePixelRatio = 1.0);
    // Below 1024 bytes "n B", else one decimal of KB, MB or GB; "--" for a size no file has (negative, or
    // beyond the whole numbers a listing can carry exactly).
    static QString formatFileSize(qint64 bytes);
    // "2024-03-05 07:04" in the time's own fields; "--" for an invalid time or one outside the years 1900 to 9999.
    static QString formatDate(const QDateTime &time);
    // A listed name as it is shown: each bidirectional control is written as its code ("<U+202E>"), so a name
    // cannot reorder itself into another name or kind.
    static QString displayName(const QString &name);
    // The list's kind column.
    static QString kindLabel(cloud::FileType type);
    // The short label drawn over the icon; empty for kinds without one.
    static QString iconLabel(cloud::FileType type);
    static QString iconName(cloud::FileType type);
    static QColor iconColor(cloud::FileType type);
};

} // namespace kivo
