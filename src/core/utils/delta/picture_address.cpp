#include "utils/delta/picture_address.h"

#include <QRegularExpression>

namespace kivo {

namespace {
bool isUncPath(const QString &path) {
    return path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\")) ||
           path.startsWith(QLatin1String("/\\")) || path.startsWith(QLatin1String("\\/"));
}
} // namespace

bool PictureAddress::isWebAddress(const QString &address) {
    return address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
}

PictureAddress PictureAddress::resolve(const QString &address, bool allowLocalFiles) {
    PictureAddress result;
    if (isWebAddress(address)) {
        const QUrl url(address, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty()) {
            result.kind = Kind::network;
            result.url = url;
        }
        return result;
    }
    if (!allowLocalFiles || address.isEmpty())
        return result;
    QString path = address;
    // Any other scheme ("ftp://", "HTTP://", "smb://") is neither a web picture nor a local file.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (otherScheme.match(address).hasMatch() && !address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return result;
    if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(address);
        // "file://host/share/..." names a file share.
        if (!url.isValid() || !url.host().isEmpty())
            return result;
        path = url.toLocalFile();
    }
    if (path.isEmpty() || isUncPath(path))
        return result;
    result.kind = Kind::localFile;
    result.localPath = path;
    return result;
}

} // namespace kivo
