#pragma once

#include "utils/delta/picture_address.h"

#include <QImage>

#include <qcoro/qcorotask.h>

namespace kivo {

class ImageLoader;

// Loads a picture that a document names: web pictures through `images` (none without it), and the
// user's own local files. A null image when the address was refused or the picture cannot be loaded.
// With `within` (device pixels), a larger picture comes scaled down to fit it, in its own proportions.
QCoro::Task<QImage> loadDocumentPicture(ImageLoader *images, PictureAddress address, QSize within = {});

} // namespace kivo
