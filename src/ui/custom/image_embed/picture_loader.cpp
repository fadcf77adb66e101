#include "custom/image_embed/picture_loader.h"

#include <QImageReader>

namespace kivo {

QCoro::Task<QImage> loadDocumentPicture(PictureAddress address) {
    if (address.isLocalFile()) {
        QImageReader reader(address.localPath);
        reader.setAutoTransform(true);
        co_return reader.read();
    }
    co_return QImage();
}

} // namespace kivo
