#include "images/picture_address.h"

#include "images/image_loader.h"

#include <QUrl>

namespace kivo {

void loadPictureAddress(ImageLoader &images, const QString &address, QSize shown, QObject *context,
                        std::function<void(const QImage &)> done) {
    if (address.startsWith(QLatin1String("assets/"))) {
        images.fetchShown(QUrl(QStringLiteral("qrc:/") + address), shown, context, std::move(done));
        return;
    }
    const QUrl url(address);
    if (ImageLoader::isAllowedRemote(url)) {
        images.fetchShown(url, shown, context, std::move(done));
        return;
    }
    done(QImage());
}

} // namespace kivo
