#include "models/cloud/file_item.h"

namespace kivo::cloud {

FileItem FileItem::fromServerFile(const ServerFile &file, const QString &folder) {
    FileItem item;
    item.name = file.basename;
    item.type = determineFileType(file.type, file.basename);
    item.size = file.file_size;
    item.modified = QDateTime::fromMSecsSinceEpoch(file.last_modified * 1000).toLocalTime();
    // The daemon's kind decides what a folder is, as determineFileType does for everything but archives.
    const bool folderEntry = file.type == QLatin1String("dir");
    item.path = folder + file.basename + (folderEntry ? QStringLiteral("/") : QString());
    item.url = file.url;
    return item;
}

} // namespace kivo::cloud
