#pragma once

#include "theme/tokens/shell_colors.h"

#include <QImage>
#include <QWidget>

namespace kivo::test {

// How many of a 5 x 5 grid of the sign-in hero's points show something other than the bare hero colour: its
// picture arrives from a worker after the first paint.
inline int heroPicturedPoints(QWidget *hero) {
    const QImage shot = hero->grab().toImage();
    const QColor bare = tokens::shell().hero;
    int pictured = 0;
    for (int gx = 0; gx < 5; ++gx)
        for (int gy = 0; gy < 5; ++gy)
            pictured += shot.pixelColor(gx * (shot.width() - 1) / 4, gy * (shot.height() - 1) / 4) != bare;
    return pictured;
}

} // namespace kivo::test
