#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace kivo {

class ImageLoader;

// Loads a banner address: web addresses over http(s) and "assets/..." from the application's resources.
// Nothing else: the address is the server's. `done` gets a null image for anything refused or
// unreadable, unless `context` is gone by then.
void loadPictureAddress(ImageLoader &images, const QString &address, QObject *context,
                        std::function<void(const QImage &)> done);

} // namespace kivo
