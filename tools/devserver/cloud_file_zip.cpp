#include "cloud_file_zip.h"
#include "dev_clock.h"

#include "cloud_file_root.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <zlib.h>

namespace kivo::dev::cloud {

namespace {

constexpr quint32 kZipLocalSignature = 0x04034b50;
constexpr quint32 kZipCentralSignature = 0x02014b50;
constexpr quint32 kZipEndSignature = 0x06054b50;
constexpr quint16 kZipUtf8Names = 0x0800;
constexpr quint16 kZipEncrypted = 0x0001;
constexpr qint64 kZipChunk = 64 * 1024;
constexpr qint64 kZip32Limit = 0xfffffffeLL;
constexpr qint64 kZipCentralLimit = 16 * 1024 * 1024;

void zipPut16(QByteArray &out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void zipPut32(QByteArray &out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint16 zipGet16(const QByteArray &in, qsizetype at) { return qFromLittleEndian<quint16>(in.constData() + at); }
quint32 zipGet32(const QByteArray &in, qsizetype at) { return qFromLittleEndian<quint32>(in.constData() + at); }

std::pair<quint16, quint16> zipDosTime(const QDateTime &when) {
    const QDateTime local = when.isValid() ? when.toLocalTime() : kivo::dev::serverNow();
    const QDate d = local.date();
    const QTime t = local.time();
    const int year = qBound(1980, d.year(), 2107);
    return {static_cast<quint16>((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2)),
            static_cast<quint16>(((year - 1980) << 9) | (d.month() << 5) | d.day())};
}

struct ZipWritten {
    QString name;
    quint16 method = 0;
    quint16 time = 0, date = 0;
    quint32 crc = 0, compressed = 0, size = 0, offset = 0;
    bool folder = false;
};

QByteArray zipLocalHeader(const ZipWritten &entry, const QByteArray &name) {
    QByteArray out;
    zipPut32(out, kZipLocalSignature);
    zipPut16(out, 20);
    zipPut16(out, kZipUtf8Names);
    zipPut16(out, entry.method);
    zipPut16(out, entry.time);
    zipPut16(out, entry.date);
    zipPut32(out, entry.crc);
    zipPut32(out, entry.compressed);
    zipPut32(out, entry.size);
    zipPut16(out, static_cast<quint16>(name.size()));
    zipPut16(out, 0);
    return out + name;
}

// Deflates the file into the archive; the sizes and checksum land in `entry`.
bool zipDeflateInto(QFile &archive, const QString &localPath, ZipWritten &entry, QString *error) {
    QFile source(localPath);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取文件: ") + entry.name;
        return false;
    }
    if (source.size() > kZip32Limit) {
        *error = QStringLiteral("文件过大，无法压缩: ") + entry.name;
        return false;
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        *error = QStringLiteral("压缩失败");
        return false;
    }
    std::array<char, kZipChunk> out{};
    uLong crc = crc32(0, nullptr, 0);
    qint64 written = 0;
    bool ok = true;
    for (bool last = false; ok && !last;) {
        const QByteArray in = source.read(kZipChunk);
        last = in.size() < kZipChunk;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(in.constData()), static_cast<uInt>(in.size()));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = static_cast<uInt>(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            const qint64 produced = static_cast<qint64>(out.size()) - stream.avail_out;
            ok = archive.write(out.data(), produced) == produced;
            written += produced;
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    if (!ok || written > kZip32Limit) {
        *error = QStringLiteral("写入压缩包失败");
        return false;
    }
    entry.crc = static_cast<quint32>(crc);
    entry.size = static_cast<quint32>(source.size());
    entry.compressed = static_cast<quint32>(written);
    return true;
}

QByteArray zipCentralRecord(const ZipWritten &entry) {
    const QByteArray name = entry.name.toUtf8();
    QByteArray out;
    zipPut32(out, kZipCentralSignature);
    zipPut16(out, 20 | (3 << 8)); // made on a Unix-like system, so the mode below is read
    zipPut16(out, 20);
    zipPut16(out, kZipUtf8Names);
    zipPut16(out, entry.method);
    zipPut16(out, entry.time);
    zipPut16(out, entry.date);
    zipPut32(out, entry.crc);
    zipPut32(out, entry.compressed);
    zipPut32(out, entry.size);
    zipPut16(out, static_cast<quint16>(name.size()));
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut16(out, 0);
    zipPut32(out, entry.folder ? (040755u << 16) | 0x10u : 0100644u << 16);
    zipPut32(out, entry.offset);
    return out + name;
}

struct ZipListed {
    QString name;
    quint16 flags = 0, method = 0;
    quint32 crc = 0, compressed = 0, size = 0, offset = 0;
};

bool zipReadDirectory(QFile &archive, QList<ZipListed> &entries, QString *error) {
    *error = QStringLiteral("压缩包已损坏或格式不受支持");
    const qint64 tailSize = qMin<qint64>(archive.size(), 22 + 65535);
    if (tailSize < 22 || !archive.seek(archive.size() - tailSize))
        return false;
    const QByteArray tail = archive.read(tailSize);
    qsizetype end = tail.size() - 22;
    while (end >= 0 && zipGet32(tail, end) != kZipEndSignature)
        --end;
    if (end < 0)
        return false;
    const quint16 count = zipGet16(tail, end + 10);
    const quint32 size = zipGet32(tail, end + 12);
    const quint32 offset = zipGet32(tail, end + 16);
    if (size > kZipCentralLimit || offset == 0xffffffffu || !archive.seek(offset))
        return false;
    const QByteArray central = archive.read(size);
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > central.size() || zipGet32(central, at) != kZipCentralSignature)
            return false;
        ZipListed entry;
        entry.flags = zipGet16(central, at + 8);
        entry.method = zipGet16(central, at + 10);
        entry.crc = zipGet32(central, at + 16);
        entry.compressed = zipGet32(central, at + 20);
        entry.size = zipGet32(central, at + 24);
        const quint16 nameLength = zipGet16(central, at + 28);
        const quint16 extraLength = zipGet16(central, at + 30);
        const quint16 commentLength = zipGet16(central, at + 32);
        entry.offset = zipGet32(central, at + 42);
        if (at + 46 + nameLength > central.size())
            return false;
        entry.name = QString::fromUtf8(central.mid(at + 46, nameLength));
        if (entry.flags & kZipEncrypted || (entry.method != 0 && entry.method != 8) || entry.size == 0xffffffffu ||
            entry.compressed == 0xffffffffu || entry.offset == 0xffffffffu)
            return false;
        entries.append(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

// Copies or inflates one entry's data into `target`, checking its size and checksum.
bool zipUnpackEntry(QFile &archive, const ZipListed &entry, QFile &target) {
    if (!archive.seek(entry.offset))
        return false;
    const QByteArray header = archive.read(30);
    if (header.size() < 30 || zipGet32(header, 0) != kZipLocalSignature)
        return false;
    if (!archive.seek(entry.offset + 30 + zipGet16(header, 26) + zipGet16(header, 28)))
        return false;
    z_stream stream{};
    if (entry.method == 8 && inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    std::array<char, kZipChunk> out{};
    uLong crc = crc32(0, nullptr, 0);
    qint64 remaining = entry.compressed;
    qint64 produced = 0;
    int status = Z_OK;
    bool ok = true;
    while (ok && remaining > 0 && status != Z_STREAM_END) {
        const QByteArray in = archive.read(qMin(remaining, kZipChunk));
        if (in.isEmpty())
            break;
        remaining -= in.size();
        if (entry.method == 0) {
            crc = crc32(crc, reinterpret_cast<const Bytef *>(in.constData()), static_cast<uInt>(in.size()));
            produced += in.size();
            ok = target.write(in) == in.size();
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        stream.avail_in = static_cast<uInt>(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            const qint64 chunk = static_cast<qint64>(out.size()) - stream.avail_out;
            produced += chunk;
            // More than the directory announced is a damaged (or hostile) archive: stop writing.
            ok = (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR) && produced <= entry.size &&
                 target.write(out.data(), chunk) == chunk;
            crc = crc32(crc, reinterpret_cast<const Bytef *>(out.data()), static_cast<uInt>(chunk));
        } while (ok && stream.avail_out == 0 && status != Z_STREAM_END);
    }
    if (entry.method == 8)
        inflateEnd(&stream);
    return ok && produced == entry.size && static_cast<quint32>(crc) == entry.crc;
}

} // namespace

bool CloudFileZip::write(const QString &zipPath, const QList<Entry> &entries, QString *error) {
    if (entries.size() > 65535) {
        *error = QStringLiteral("文件过多，无法压缩");
        return false;
    }
    QFile archive(zipPath);
    if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("无法创建压缩包");
        return false;
    }
    QList<ZipWritten> written;
    bool ok = true;
    for (const Entry &entry : entries) {
        ZipWritten record;
        record.name = entry.name;
        record.folder = entry.localPath.isEmpty();
        record.method = record.folder ? 0 : 8;
        std::tie(record.time, record.date) = zipDosTime(QFileInfo(entry.localPath).lastModified());
        if (archive.pos() > kZip32Limit) {
            *error = QStringLiteral("文件过大，无法压缩");
            ok = false;
            break;
        }
        record.offset = static_cast<quint32>(archive.pos());
        const QByteArray name = entry.name.toUtf8();
        archive.write(zipLocalHeader(record, name));
        if (!record.folder) {
            if (!zipDeflateInto(archive, entry.localPath, record, error)) {
                ok = false;
                break;
            }
            // The sizes are known only now: fill them into the local header.
            const qint64 end = archive.pos();
            archive.seek(record.offset);
            archive.write(zipLocalHeader(record, name));
            archive.seek(end);
        }
        written.append(record);
    }
    if (ok) {
        const qint64 centralStart = archive.pos();
        QByteArray central;
        for (const ZipWritten &record : written)
            central += zipCentralRecord(record);
        QByteArray end;
        zipPut32(end, kZipEndSignature);
        zipPut16(end, 0);
        zipPut16(end, 0);
        zipPut16(end, static_cast<quint16>(written.size()));
        zipPut16(end, static_cast<quint16>(written.size()));
        zipPut32(end, static_cast<quint32>(central.size()));
        zipPut32(end, static_cast<quint32>(centralStart));
        zipPut16(end, 0);
        ok = centralStart <= kZip32Limit && archive.write(central + end) == central.size() + end.size();
        if (!ok)
            *error = QStringLiteral("写入压缩包失败");
    }
    archive.close();
    if (!ok)
        QFile::remove(zipPath);
    return ok;
}

bool CloudFileZip::extract(const QString &zipPath, const CloudFileRoot &root, const QString &folder, QString *error) {
    QFile archive(zipPath);
    if (!archive.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取压缩包");
        return false;
    }
    QList<ZipListed> entries;
    if (!zipReadDirectory(archive, entries, error))
        return false;
    const QString base = root.remotePath(folder);
    QList<QString> targets;
    for (const ZipListed &entry : entries) {
        QString name = entry.name;
        while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
            name.remove(0, 1);
        const auto target = root.resolve(base, name);
        if (!target || *target == folder) {
            *error = QStringLiteral("压缩包含有非法路径: ") + entry.name;
            return false;
        }
        targets.append(*target);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ZipListed &entry = entries[i];
        if (entry.name.endsWith(QLatin1Char('/')) || entry.name.endsWith(QLatin1Char('\\'))) {
            QDir().mkpath(targets[i]);
            continue;
        }
        QDir().mkpath(QFileInfo(targets[i]).absolutePath());
        if (QFileInfo(targets[i]).isDir()) {
            *error = QStringLiteral("解压失败: 已有同名文件夹 ") + entry.name;
            return false;
        }
        QFile target(targets[i]);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || !zipUnpackEntry(archive, entry, target)) {
            target.remove();
            *error = QStringLiteral("解压失败: ") + entry.name;
            return false;
        }
    }
    return true;
}

} // namespace kivo::dev::cloud
