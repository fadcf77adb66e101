#include "models/cloud/file_item.h"

namespace kivo::cloud {

namespace {
// 1900-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr qint64 kEarliestListedSecond = -2208988800;
constexpr qint64 kLatestListedSecond = 253402300799;
} // namespace

FileItem FileItem::fromServerFile(const ServerFile &file, const QString &folder) {
    FileItem item;
    item.name = file.basename;
    item.type = determineFileType(file.type, file.basename);
    item.size = file.file_size;
    if (file.last_modified >= kEarliestListedSecond && file.last_modified <= kLatestListedSecond)
        item.modified = QDateTime::fromSecsSinceEpoch(file.last_modified).toLocalTime();
    // The daemon's kind decides what a folder is, as determineFileType does for everything but archives.
    const bool folderEntry = file.type == QLatin1String("dir");
    item.path = folder + file.basename + (folderEntry ? QStringLiteral("/") : QString());
    item.url = file.url;
    return item;
}

bool FileItem::isListableName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QList<FileItem> FileItem::fromListing(const QList<ServerFile> &files, const QString &folder) {
    QList<FileItem> items;
    items.reserve(files.size());
    for (const ServerFile &file : files)
        if (isListableName(file.basename))
            items.append(fromServerFile(file, folder));
    return items;
}

} // namespace kivo::cloud
