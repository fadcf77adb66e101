#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace kivo {

// A picture shipped with the client: the copy the build decoded ahead under ":/decoded" when there is one (the
// first screens' pictures), otherwise read by the handler its suffix names. Read by name alone, Qt first asks
// every image plugin whether it claims the format, loading all of them with the first PNG of the first screen.
QImage readBundledPicture(const QString &path);
// The same as a pixmap, kept in the pixmap cache like QPixmap::load keeps it: screens that show one picture
// (the logo) decode it once.
QPixmap bundledPixmap(const QString &path);

} // namespace kivo
