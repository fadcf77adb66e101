#pragma once

#include "utils/delta/picture_address.h"

#include <QImage>

#include <qcoro/qcorotask.h>

namespace kivo {

// Loads a picture that a document names: web pictures through the shared ImageLoader, and the
// user's own local files. A null image when the address was refused or the picture cannot be loaded.
QCoro::Task<QImage> loadDocumentPicture(PictureAddress address);

} // namespace kivo
