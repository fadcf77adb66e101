#pragma once

#include <QString>

namespace kivo::cloud {

// The kind of a remote entry, as the file manager treats it.
enum class FileType {
    folder,
    image,
    json,
    yml,
    properties,
    js,
    sh,
    text,
    jar,
    audio,
    video,
    zip,
    rar,
    sevenZ,
    archive,
    unknown
};

// The archive suffix of the lower-cased name decides first (so a folder named "x.zip" is a zip), then the
// daemon's exact type text.
FileType determineFileType(const QString &type, const QString &name);
// The kinds the file editor opens.
bool isTextFile(FileType type);
// "FileType." and the member's name.
QString toString(FileType type);

} // namespace kivo::cloud
