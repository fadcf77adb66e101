#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace kivo {

// A picture decoded at build time, so the first screens copy their pictures instead of inflating PNGs:
// "KVP1", the width and the height (32-bit little-endian), then the rows of premultiplied ARGB32 pixels.
QByteArray encodeDecodedPicture(const QImage &picture);
// The picture the bytes hold, or a null image when they are not such a picture (a wrong mark, sizes that do
// not match the bytes that follow, a machine of the other byte order).
QImage decodedPicture(QByteArrayView bytes);

} // namespace kivo
