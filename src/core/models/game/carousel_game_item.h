#pragma once

#include <QString>

namespace kivo {

// One slide of the hot games carousel.
struct CarouselGameItem {
    QString id;
    QString title;
    QString summary;
    QString background;
    QString gameClassId;

    bool operator==(const CarouselGameItem &other) const = default;
};

} // namespace kivo
