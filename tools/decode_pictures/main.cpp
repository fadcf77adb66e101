// Build step: writes each named picture decoded (see images/decoded_picture.h), so the client copies the
// pictures of its first screens instead of decoding them while it starts.
//   kivo-decode-pictures <picture> <output> [<picture> <output> ...]

#include "images/decoded_picture.h"

#include <QImageReader>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc < 3 || argc % 2 != 1) {
        std::fprintf(stderr, "usage: %s <picture> <output> [<picture> <output> ...]\n", argv[0]);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        QImageReader reader(QString::fromLocal8Bit(argv[i]));
        const QImage picture = reader.read();
        const QByteArray bytes = kivo::encodeDecodedPicture(picture);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "%s: cannot decode: %s\n", argv[i], qPrintable(reader.errorString()));
            return 1;
        }
        QSaveFile out(QString::fromLocal8Bit(argv[i + 1]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
            !out.commit()) {
            std::fprintf(stderr, "%s: cannot write\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
