#include "models/cloud/file_type.h"

#include <utility>

namespace kivo::cloud {

namespace {
constexpr std::pair<const char *, FileType> kArchiveSuffixes[] = {
    {".zip", FileType::zip},        {".rar", FileType::rar},     {".7z", FileType::sevenZ},
    {".tar.gz", FileType::archive}, {".tgz", FileType::archive},
};

constexpr std::pair<const char *, FileType> kDaemonTypes[] = {
    {"dir", FileType::folder},
    {"image", FileType::image},
    {"json", FileType::json},
    {"yml", FileType::yml},
    {"properties", FileType::properties},
    {"js", FileType::js},
    {"sh", FileType::sh},
    {"text", FileType::text},
    {"jar", FileType::jar},
    {"audio", FileType::audio},
    {"video", FileType::video},
};

constexpr std::pair<FileType, const char *> kFileTypeNames[] = {
    {FileType::folder, "folder"},
    {FileType::image, "image"},
    {FileType::json, "json"},
    {FileType::yml, "yml"},
    {FileType::properties, "properties"},
    {FileType::js, "js"},
    {FileType::sh, "sh"},
    {FileType::text, "text"},
    {FileType::jar, "jar"},
    {FileType::audio, "audio"},
    {FileType::video, "video"},
    {FileType::zip, "zip"},
    {FileType::rar, "rar"},
    {FileType::sevenZ, "sevenZ"},
    {FileType::archive, "archive"},
    {FileType::unknown, "unknown"},
};
} // namespace

FileType determineFileType(const QString &type, const QString &name) {
    const QString lower = name.toLower();
    for (const auto &[suffix, kind] : kArchiveSuffixes)
        if (lower.endsWith(QLatin1String(suffix)))
            return kind;
    for (const auto &[text, kind] : kDaemonTypes)
        if (type == QLatin1String(text))
            return kind;
    return FileType::unknown;
}

bool isTextFile(FileType type) {
    switch (type) {
    case FileType::text:
    case FileType::json:
    case FileType::yml:
    case FileType::properties:
    case FileType::js:
    case FileType::sh:
        return true;
    default:
        return false;
    }
}

QString toString(FileType type) {
    for (const auto &[kind, text] : kFileTypeNames)
        if (kind == type)
            return QStringLiteral("FileType.") + QLatin1String(text);
    return {};
}

} // namespace kivo::cloud
