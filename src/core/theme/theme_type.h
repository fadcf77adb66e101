#pragma once

#include <optional>

namespace kivo {

// The stored choice; the index is what "theme_type" holds.
enum class ThemeType { dark = 0, light = 1, cartoon = 2, system = 3 };

inline std::optional<ThemeType> themeTypeFromIndex(int index) {
    if (index < 0 || index > 3)
        return std::nullopt;
    return static_cast<ThemeType>(index);
}

inline int themeTypeIndex(ThemeType type) { return static_cast<int>(type); }

} // namespace kivo
