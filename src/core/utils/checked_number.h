#pragma once

#include <QtGlobal>
#include <optional>

namespace kivo {

// The whole part of a double (truncated toward zero) as a 64-bit integer; nothing for NaN, the
// infinities and values outside the range of qint64. A plain cast of those is undefined behaviour.
std::optional<qint64> truncatedInt64(double value);

} // namespace kivo
