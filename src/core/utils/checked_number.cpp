#include "utils/checked_number.h"

#include <cmath>

namespace kivo {

std::optional<qint64> truncatedInt64(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // Both bounds are powers of two, so they are exact as doubles: [-2^63, 2^63).
    constexpr double kLimit = 9223372036854775808.0;
    if (whole < -kLimit || whole >= kLimit)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

} // namespace kivo
