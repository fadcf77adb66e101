#include "images/decoded_picture.h"

#include <QtEndian>
#include <cstring>

namespace kivo {

namespace {
constexpr char kMark[4] = {'K', 'V', 'P', '1'};
constexpr qsizetype kHeader = 12;
// Far above any bundled picture; keeps width x height x 4 well inside 64 bits and refuses absurd claims early.
constexpr quint32 kLargestSide = 16384;
constexpr bool kLittleEndianPixels = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
} // namespace

QByteArray encodeDecodedPicture(const QImage &picture) {
    if (picture.isNull() || !kLittleEndianPixels)
        return {};
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto width = static_cast<quint32>(pixels.width());
    const auto height = static_cast<quint32>(pixels.height());
    const qsizetype row = qsizetype(width) * 4;
    QByteArray bytes(kHeader + row * height, Qt::Uninitialized);
    std::memcpy(bytes.data(), kMark, sizeof kMark);
    qToLittleEndian(width, bytes.data() + 4);
    qToLittleEndian(height, bytes.data() + 8);
    for (quint32 y = 0; y < height; ++y)
        std::memcpy(bytes.data() + kHeader + row * y, pixels.constScanLine(int(y)), size_t(row));
    return bytes;
}

QImage decodedPicture(QByteArrayView bytes) {
    if (!kLittleEndianPixels || bytes.size() < kHeader || std::memcmp(bytes.data(), kMark, sizeof kMark) != 0)
        return {};
    const auto width = qFromLittleEndian<quint32>(bytes.data() + 4);
    const auto height = qFromLittleEndian<quint32>(bytes.data() + 8);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return {};
    const qsizetype row = qsizetype(width) * 4;
    if (bytes.size() != kHeader + row * qsizetype(height))
        return {};
    // Copied row by row: the bytes carry no alignment promise, and the image then owns its pixels.
    QImage picture(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    for (quint32 y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(int(y)), bytes.data() + kHeader + row * y, size_t(row));
    return picture;
}

} // namespace kivo
