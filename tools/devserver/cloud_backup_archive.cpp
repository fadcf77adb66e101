#include "cloud_backup_archive.h"

#include <QtEndian>
#include <array>

namespace kivo::dev::cloud {

namespace {

quint32 zipChecksum(const QByteArray &data) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void putLe16(QByteArray &out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void putLe32(QByteArray &out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray backupArchive(const QString &serverName, const QString &backupName) {
    const QByteArray name = "README.txt";
    const QByteArray data =
        QStringLiteral("开发服务器的演示备份\n服务器: %1\n备份: %2\n").arg(serverName, backupName).toUtf8();
    const quint32 crc = zipChecksum(data);
    const quint16 dosTime = 0, dosDate = (45 << 9) | (1 << 5) | 1; // 2025-01-01

    auto entryHead = [&](QByteArray &out) {
        putLe16(out, 20); // version needed
        putLe16(out, 0);  // flags
        putLe16(out, 0);  // stored
        putLe16(out, dosTime);
        putLe16(out, dosDate);
        putLe32(out, crc);
        putLe32(out, quint32(data.size()));
        putLe32(out, quint32(data.size()));
        putLe16(out, quint16(name.size()));
        putLe16(out, 0); // extra length
    };

    QByteArray zip;
    putLe32(zip, 0x04034b50);
    entryHead(zip);
    zip.append(name);
    zip.append(data);

    const quint32 centralOffset = quint32(zip.size());
    putLe32(zip, 0x02014b50);
    putLe16(zip, 20); // version made by
    entryHead(zip);
    putLe16(zip, 0); // comment length
    putLe16(zip, 0); // disk
    putLe16(zip, 0); // internal attributes
    putLe32(zip, 0); // external attributes
    putLe32(zip, 0); // offset of the local header
    zip.append(name);
    const quint32 centralSize = quint32(zip.size()) - centralOffset;

    putLe32(zip, 0x06054b50);
    putLe16(zip, 0);
    putLe16(zip, 0);
    putLe16(zip, 1);
    putLe16(zip, 1);
    putLe32(zip, centralSize);
    putLe32(zip, centralOffset);
    putLe16(zip, 0);
    return zip;
}

} // namespace kivo::dev::cloud
