#pragma once

#include <QJsonObject>
#include <QString>

namespace kivo {

// A slider puzzle as "/captcha/get" hands it out: both pictures base64-encoded, without a data-URL
// prefix, and the puzzle's one-time token.
struct BlockPuzzle {
    QString originalImageBase64;
    QString jigsawImageBase64;
    QString token;

    // Missing keys read as empty text; other keys are ignored.
    static BlockPuzzle fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

// Where the user dropped the piece: x is its left edge in pixels of the 400 px wide picture;
// y is always 5.
struct BlockPuzzlePoint {
    double x = 0;
    int y = 5;

    QJsonObject toJson() const;
};

} // namespace kivo
