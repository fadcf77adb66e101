#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

namespace kivo {

class ImageLoader;

// Loads a banner address: web addresses over http(s) and "assets/..." from the application's resources.
// Nothing else: the address is the server's. The picture covers `shown` (device pixels), centred and cropped
// to exactly that size, so a picture of any size is held no larger than it is shown. `done` gets a null image
// for anything refused or unreadable, unless `context` is gone by then.
void loadPictureAddress(ImageLoader &images, const QString &address, QSize shown, QObject *context,
                        std::function<void(const QImage &)> done);

} // namespace kivo
