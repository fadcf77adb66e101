#pragma once

#include "models/cloud/file_item.h"

#include <QList>
#include <QString>

class QMimeData;

namespace kivo {

// What a drag of remote entries carries: the client's own map {"type": "files", "files": [{path, name,
// isFolder}], "count"}, the names as plain text, the suggested name and, for one file, a local text file named
// by it that holds the file's remote path.
class FileDragData {
public:
    static constexpr const char *kMimeType = "application/x-kivo-remote-files";
    static constexpr const char *kNameMimeType = "application/x-kivo-suggested-name";

    // `fileFolder`: where the text file of a single file goes; empty: none is made.
    static QMimeData *create(const QList<cloud::FileItem> &dragged, const QString &fileFolder);
    // The entry's name for one entry, else "N 个文件".
    static QString suggestedName(const QList<cloud::FileItem> &dragged);
    // The dragged entries of the client's own map; empty for any other drop. An entry of `known` with the same
    // path is taken as it stands; others are made from the map (folder or unknown, size 0, now).
    static QList<cloud::FileItem> read(const QMimeData *data, const QList<cloud::FileItem> &known = {});
};

} // namespace kivo
