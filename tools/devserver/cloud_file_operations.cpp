#include "cloud_file_operations.h"
#include "dev_clock.h"

#include "cloud_file_demo_tree.h"

#include "cloud_file_root.h"
#include "cloud_file_zip.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>

namespace kivo::dev::cloud {

namespace {

// Links are neither listed, copied nor archived: one could lead out of the folder.
constexpr QDir::Filters kEntryFilters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks;

[[noreturn]] void refuse(int status, const QString &message) { throw CloudFileRefusal{status, message}; }

// "name - 副本.txt", then "name - 副本 (2).txt", ...: the first free one in the folder.
QString freeName(const QDir &folder, const QString &stem, const QString &suffix) {
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(folder.filePath(name)) || QFileInfo(folder.filePath(name)).isSymLink(); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    return name;
}

// Splits "world.tar.gz" as "world" and ".tar.gz", "a.txt" as "a" and ".txt"; a folder keeps its whole name.
std::pair<QString, QString> stemAndSuffix(const QFileInfo &info) {
    if (info.isDir())
        return {info.fileName(), QString()};
    const QString name = info.fileName();
    for (const QString &suffix : {QStringLiteral(".tar.gz")})
        if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
            return {name.chopped(suffix.size()), name.right(suffix.size())};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

bool copyTree(const QString &from, const QString &to) {
    if (!QFileInfo(from).isDir())
        return QFile::copy(from, to);
    if (!QDir().mkdir(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(kEntryFilters))
        if (!copyTree(entry.filePath(), to + QLatin1Char('/') + entry.fileName()))
            return false;
    return true;
}

void collectZipEntries(const QFileInfo &info, const QString &name, QList<CloudFileZip::Entry> &entries) {
    if (!info.isDir()) {
        entries.append({name, info.filePath()});
        return;
    }
    entries.append({name + QLatin1Char('/'), QString()});
    for (const QFileInfo &entry : QDir(info.filePath()).entryInfoList(kEntryFilters, QDir::Name | QDir::DirsFirst))
        collectZipEntries(entry, name + QLatin1Char('/') + entry.fileName(), entries);
}

bool removeEntry(const QString &local) {
    const QFileInfo info(local);
    if (info.isDir() && !info.isSymLink())
        return QDir(local).removeRecursively();
    return QFile::remove(local);
}

} // namespace

CloudFileOperations::CloudFileOperations(const CloudFileRoot &root, std::function<QString(const QString &)> entryUrl)
    : m_root(root), m_entryUrl(std::move(entryUrl)) {}

QString CloudFileOperations::inside(const QString &base, const QString &relative) const {
    const auto local = m_root.resolve(base, relative);
    if (!local)
        refuse(400, QStringLiteral("非法路径"));
    return *local;
}

QString CloudFileOperations::existing(const QString &base, const QString &relative) const {
    const QString local = inside(base, relative);
    if (!QFileInfo::exists(local))
        refuse(404, QStringLiteral("文件不存在"));
    return local;
}

QString CloudFileOperations::kindOf(const QString &fileName, bool isFolder) {
    if (isFolder)
        return QStringLiteral("dir");
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    static const QList<std::pair<QString, QStringList>> kinds = {
        {QStringLiteral("image"), {"png", "jpg", "jpeg", "gif", "webp", "bmp"}},
        {QStringLiteral("json"), {"json"}},
        {QStringLiteral("yml"), {"yml", "yaml"}},
        {QStringLiteral("properties"), {"properties"}},
        {QStringLiteral("js"), {"js"}},
        {QStringLiteral("sh"), {"sh"}},
        {QStringLiteral("text"), {"txt", "log", "md", "cfg", "conf", "ini", "toml", "xml", "csv"}},
        {QStringLiteral("jar"), {"jar"}},
        {QStringLiteral("audio"), {"mp3", "ogg", "wav", "flac"}},
        {QStringLiteral("video"), {"mp4", "webm", "mkv", "mov", "avi"}},
    };
    for (const auto &[kind, suffixes] : kinds)
        if (suffixes.contains(suffix))
            return kind;
    return QStringLiteral("file");
}

QJsonArray CloudFileOperations::list(const QString &path) const {
    const QString local = existing(path);
    if (!QFileInfo(local).isDir())
        refuse(400, QStringLiteral("不是文件夹"));
    const QString folder = m_root.remotePath(local);
    if (folder == QLatin1String("/crowded") || folder == QLatin1String("/crowded/"))
        fillCrowdedFolder(local);
    QJsonArray entries;
    for (const QFileInfo &info : QDir(local).entryInfoList(kEntryFilters, QDir::Name | QDir::DirsFirst)) {
        const QString kind = kindOf(info.fileName(), info.isDir());
        const QString entryPath =
            (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + info.fileName();
        const bool shown = kind == QStringLiteral("image") || kind == QStringLiteral("video");
        entries.append(QJsonObject{{"type", kind},
                                   {"file_size", info.isDir() ? 0 : info.size()},
                                   {"last_modified", info.lastModified().toSecsSinceEpoch()},
                                   {"basename", info.fileName()},
                                   {"extension", info.isDir() ? QString() : info.suffix()},
                                   {"url", shown ? QJsonValue(m_entryUrl(entryPath)) : QJsonValue()}});
    }
    return entries;
}

QString CloudFileOperations::preview(const QString &file) const {
    QFile source(existing(file));
    if (QFileInfo(source).isDir())
        refuse(400, QStringLiteral("不能预览文件夹"));
    if (source.size() > kMaxPreviewBytes)
        refuse(400, QStringLiteral("文件过大，无法预览"));
    if (!source.open(QIODevice::ReadOnly))
        refuse(500, QStringLiteral("无法读取文件"));
    // As the daemon reads it: a byte order mark is part of the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(source.readAll());
}

void CloudFileOperations::save(const QString &file, const QString &content) const {
    const QString local = inside(file);
    if (m_root.isRoot(local) || QFileInfo(local).isDir())
        refuse(400, QStringLiteral("不能写入文件夹"));
    if (!QFileInfo(QFileInfo(local).path()).isDir())
        refuse(404, QStringLiteral("文件夹不存在"));
    QSaveFile target(local);
    if (!target.open(QIODevice::WriteOnly) || target.write(content.toUtf8()) < 0 || !target.commit())
        refuse(500, QStringLiteral("保存文件失败"));
}

void CloudFileOperations::createFolder(const QString &path, const QString &name) const {
    if (name.trimmed().isEmpty())
        refuse(400, QStringLiteral("文件夹名称不能为空"));
    const QString local = inside(path, name);
    if (QFileInfo::exists(local))
        refuse(400, QStringLiteral("文件或文件夹已存在"));
    if (!QFileInfo(QFileInfo(local).path()).isDir())
        refuse(404, QStringLiteral("文件夹不存在"));
    if (!QDir().mkdir(local))
        refuse(500, QStringLiteral("创建文件夹失败"));
}

void CloudFileOperations::remove(const QString &path, const QStringList &names) const {
    if (names.isEmpty())
        refuse(400, QStringLiteral("请选择要删除的文件"));
    QStringList locals;
    for (const QString &name : names) {
        const QString local = existing(path, name);
        if (m_root.isRoot(local))
            refuse(400, QStringLiteral("非法路径"));
        locals.append(local);
    }
    for (const QString &local : locals)
        if (QFileInfo::exists(local) && !removeEntry(local))
            refuse(500, QStringLiteral("删除失败"));
}

void CloudFileOperations::move(const QString &path, const QList<std::pair<QString, QString>> &moves) const {
    if (moves.isEmpty())
        refuse(400, QStringLiteral("参数错误"));
    for (const auto &[from, to] : moves) {
        const QString source = existing(path, from);
        const QString target = inside(path, to);
        if (m_root.isRoot(source) || m_root.isRoot(target))
            refuse(400, QStringLiteral("非法路径"));
        if (target.startsWith(source + QLatin1Char('/')))
            refuse(400, QStringLiteral("不能将文件夹移动到其自身内部"));
        if (source == target)
            continue;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            refuse(400, QStringLiteral("目标已存在: ") + to);
        if (!QFileInfo(QFileInfo(target).path()).isDir())
            refuse(404, QStringLiteral("目标文件夹不存在"));
        if (!QDir().rename(source, target))
            refuse(500, QStringLiteral("移动失败"));
    }
}

QString CloudFileOperations::copy(const QString &file) const {
    const QString source = existing(file);
    if (m_root.isRoot(source))
        refuse(400, QStringLiteral("非法路径"));
    const QFileInfo info(source);
    const auto [stem, suffix] = stemAndSuffix(info);
    const QString target = info.dir().filePath(freeName(info.dir(), stem + QStringLiteral(" - 副本"), suffix));
    if (!copyTree(source, target)) {
        removeEntry(target);
        refuse(500, QStringLiteral("复制失败"));
    }
    return m_root.remotePath(target);
}

QString CloudFileOperations::compress(const QString &path, const QStringList &names) const {
    const QString folder = existing(path);
    if (names.isEmpty())
        refuse(400, QStringLiteral("请选择要压缩的文件"));
    QList<CloudFileZip::Entry> entries;
    for (const QString &name : names) {
        const QString local = existing(path, name);
        if (m_root.isRoot(local))
            refuse(400, QStringLiteral("非法路径"));
        collectZipEntries(QFileInfo(local), QFileInfo(local).fileName(), entries);
    }
    const QString stem = names.size() == 1 ? stemAndSuffix(QFileInfo(existing(path, names.first()))).first
                                           : QStringLiteral("archive-") +
                                                 kivo::dev::serverNow().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString target = QDir(folder).filePath(freeName(QDir(folder), stem, QStringLiteral(".zip")));
    QString error;
    if (!CloudFileZip::write(target, entries, &error))
        refuse(500, error);
    return m_root.remotePath(target);
}

void CloudFileOperations::decompress(const QString &path, const QString &archiveName) const {
    const QString folder = existing(path);
    const QString archive = existing(path, archiveName);
    if (!QFileInfo(folder).isDir() || QFileInfo(archive).isDir())
        refuse(400, QStringLiteral("参数错误"));
    if (!archive.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        refuse(400, QStringLiteral("暂不支持该压缩格式，请使用 ZIP"));
    QString error;
    if (!CloudFileZip::extract(archive, m_root, folder, &error))
        refuse(400, error);
}

QString CloudFileOperations::downloadable(const QString &file) const {
    const QString local = existing(file);
    if (QFileInfo(local).isDir())
        refuse(400, QStringLiteral("文件夹不能下载"));
    return local;
}

} // namespace kivo::dev::cloud
