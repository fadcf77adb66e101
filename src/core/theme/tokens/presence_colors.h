#pragma once

#include <QColor>

namespace kivo {

// A member's online dot.
struct PresenceColors {
    QColor online;
    QColor offline;
};

namespace tokens {
const PresenceColors &presence(); // of the current theme
} // namespace tokens

} // namespace kivo
