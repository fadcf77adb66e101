#pragma once

#include "test_helpers.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QtEndian>

namespace kivo::test {

// Pictures as a hostile server would send them: sizes claimed far beyond what their bytes hold, none at all, or
// no picture. `shows` says whether a view should end up with a (small) picture rather than its fallback.
struct HostilePicture {
    const char *name;
    QString path;
    QByteArray body;
    bool shows;
};

namespace hostile {

inline quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray be32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A PNG whose header claims the size and whose pixels are one tiny compressed row.
inline QByteArray pngClaiming(quint32 width, quint32 height) {
    const QByteArray small = pngBytes({1, 1}, Qt::red);
    QByteArray header = QByteArray("IHDR") + be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // Signature, then the IHDR chunk (length 13) rewritten, then the rest of the real file.
    return small.left(8) + be32(13) + header + be32(crc32(header)) + small.mid(8 + 4 + 4 + 13 + 4);
}

// A JPEG whose frame header claims the size.
inline QByteArray jpegClaiming(quint16 width, quint16 height) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    if (frame >= 0) {
        qToBigEndian(height, bytes.data() + frame + 5);
        qToBigEndian(width, bytes.data() + frame + 7);
    }
    return bytes;
}

// A GIF of two frames whose screen and frames claim the sizes.
inline QByteArray gifClaiming(quint16 screen, quint16 frame) {
    QByteArray bytes("GIF89a");
    auto le16 = [&bytes](quint16 value) {
        bytes += char(value & 0xff);
        bytes += char(value >> 8);
    };
    le16(screen);
    le16(screen);
    bytes += QByteArray("\x80\x00\x00", 3);                                 // a global table of two colours
    bytes += QByteArray("\xff\x00\x00\x00\xff\x00", 6);                     // red, green
    bytes += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loops: animated
    for (int n = 0; n < 2; ++n) {
        bytes += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // 100 ms
        bytes += '\x2c';
        le16(0);
        le16(0);
        le16(frame);
        le16(frame);
        bytes += '\0';
        bytes += QByteArray("\x02\x02\x44\x01\x00", 5); // one pixel's worth of data
    }
    return bytes + '\x3b';
}

inline QByteArray svg(const QString &attributes, const QString &content = QStringLiteral("<rect width='4' "
                                                                                         "height='4' "
                                                                                         "fill='#00ff00'/>")) {
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' %1>%2</svg>").arg(attributes, content).toUtf8();
}

inline QByteArray hugeSvg() { return svg(QStringLiteral("width='40000' height='40000' viewBox='0 0 4 4'")); }

} // namespace hostile

inline QList<HostilePicture> hostilePictures() {
    using namespace hostile;
    QImage wide(20000, 2, QImage::Format_RGB32);
    wide.fill(Qt::green);
    QByteArray widePng;
    QBuffer buffer(&widePng);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    return {
        {"huge svg at an svg address", "/p/huge.svg", hugeSvg(), true},
        {"huge svg at a png address", "/p/huge.png", hugeSvg(), true},
        {"huge svg without a view box", "/p/bare.png",
         svg(QStringLiteral("width='40000' height='40000'"),
             QStringLiteral("<rect width='40000' height='40000' fill='#00ff00'/>")),
         true},
        {"very wide svg", "/p/wide.svg", svg(QStringLiteral("width='400000' height='4' viewBox='0 0 4 4'")), true},
        {"png claiming 40000 x 40000", "/p/claim.png", pngClaiming(40000, 40000), false},
        {"jpeg claiming 65000 x 65000", "/p/claim.jpg", jpegClaiming(65000, 65000), false},
        {"animated gif on a huge screen", "/p/screen.gif", gifClaiming(65535, 1), false},
        {"animated gif of huge frames", "/p/frames.gif", gifClaiming(2, 65535), true},
        {"garbage", "/p/garbage.png", QByteArray(4096, '\x5a'), false},
        {"empty", "/p/empty.png", QByteArray(), false},
        {"large bitmap", "/p/large.png", pngBytes({3000, 2000}, Qt::green), true},
        {"very wide bitmap", "/p/strip.png", widePng, true},
    };
}

} // namespace kivo::test
