#include "images/bundled_picture.h"

#include "images/decoded_picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QResource>

namespace kivo {

QImage readBundledPicture(const QString &path) {
    if (path.startsWith(QLatin1String(":/"))) {
        const QResource decoded(QStringLiteral(":/decoded/") + path.mid(2));
        if (decoded.isValid()) {
            QImage picture = decodedPicture(decoded.uncompressedData());
            if (!picture.isNull())
                return picture;
        }
    }
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap bundledPixmap(const QString &path) {
    const QString key = QStringLiteral("kivo-bundled:") + path;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(readBundledPicture(path));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace kivo
