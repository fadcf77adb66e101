#include "images/picture_loader.h"

#include "images/image_loader.h"

#include <QImageReader>

namespace kivo {

QCoro::Task<QImage> loadDocumentPicture(ImageLoader *images, PictureAddress address, QSize within) {
    if (address.isNetwork() && images) {
        // Through the shared loader: one cache, one download per picture, its timeout and size cap.
        if (within.isEmpty()) {
            const QSize ownSize;
            auto loading = images->load(address.url, ownSize);
            co_return co_await loading;
        }
        auto loading = images->loadWithin(address.url, within);
        co_return co_await loading;
    }
    if (address.isLocalFile()) {
        // The user's own pending picture: read fresh, since the file may change before it is sent.
        QImageReader reader(address.localPath);
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        if (!within.isEmpty() && stored.isValid()) {
            // Scaled as stored, before it is turned upright.
            const QSize box = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
                                  ? within.transposed()
                                  : within;
            if (stored.width() > box.width() || stored.height() > box.height())
                reader.setScaledSize(stored.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        }
        co_return reader.read();
    }
    co_return QImage();
}

} // namespace kivo
