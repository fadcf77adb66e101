#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <cmath>

namespace kivo::test {

// Finds the gap the way a person does: where the piece's picture matches the background best.
// The gap is darkened, so the match is by normalised correlation, which ignores the shading.
inline int solvePuzzle(const QImage &background, const QImage &piece) {
    const QImage bg = background.convertToFormat(QImage::Format_Grayscale8);
    const QImage pc = piece.convertToFormat(QImage::Format_ARGB32);
    QList<QPoint> mask;
    QList<double> values;
    for (int y = 0; y < pc.height(); ++y)
        for (int x = 0; x < pc.width(); ++x) {
            const QRgb px = pc.pixel(x, y);
            if (qAlpha(px) == 255) {
                mask.append({x, y});
                values.append(qGray(px));
            }
        }
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= values.size();
    int best = 0;
    double bestScore = -2;
    for (int offset = 0; offset + pc.width() <= bg.width(); ++offset) {
        double bgMean = 0;
        for (const QPoint &p : mask)
            bgMean += bg.constScanLine(p.y())[p.x() + offset];
        bgMean /= mask.size();
        double cross = 0, a2 = 0, b2 = 0;
        for (int i = 0; i < mask.size(); ++i) {
            const double a = values[i] - mean;
            const double b = bg.constScanLine(mask[i].y())[mask[i].x() + offset] - bgMean;
            cross += a * b;
            a2 += a * a;
            b2 += b * b;
        }
        const double score = cross / std::sqrt(a2 * b2 + 1e-9);
        if (score > bestScore) {
            bestScore = score;
            best = offset;
        }
    }
    return best;
}

} // namespace kivo::test
