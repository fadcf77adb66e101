#include "images/picture_loader.h"

#include "images/image_loader.h"

#include <QImageReader>

namespace kivo {

QCoro::Task<QImage> loadDocumentPicture(ImageLoader *images, PictureAddress address) {
    if (address.isNetwork() && images) {
        // Through the shared loader: one cache, one download per picture, its timeout and size cap.
        const QSize ownSize;
        auto loading = images->load(address.url, ownSize);
        co_return co_await loading;
    }
    if (address.isLocalFile()) {
        // The user's own pending picture: read fresh, since the file may change before it is sent.
        QImageReader reader(address.localPath);
        reader.setAutoTransform(true);
        co_return reader.read();
    }
    co_return QImage();
}

} // namespace kivo
