#pragma once

#include <QString>
#include <QUrl>

namespace kivo {

// Where a picture named in a document may be loaded from. Pictures named by the server or other
// users load only over http(s); a local file only for the user's own pending content; UNC paths
// never, so a document cannot make the client reach out to a file share.
struct PictureAddress {
    enum class Kind { network, localFile, refused };

    Kind kind = Kind::refused;
    QUrl url;          // network pictures
    QString localPath; // local files

    bool isNetwork() const { return kind == Kind::network; }
    bool isLocalFile() const { return kind == Kind::localFile; }
    bool isRefused() const { return kind == Kind::refused; }

    // True when the address starts with "http://" or "https://" (the scheme in lower case).
    static bool isWebAddress(const QString &address);
    static PictureAddress resolve(const QString &address, bool allowLocalFiles);
};

} // namespace kivo
