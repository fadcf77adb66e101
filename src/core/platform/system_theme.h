#pragma once

#include <optional>

namespace kivo::platform {

// Whether the system prefers light applications (Windows "AppsUseLightTheme"); nothing when unknown.
class SystemTheme {
public:
    virtual ~SystemTheme() = default;
    virtual std::optional<bool> appsUseLightTheme() = 0;

    static SystemTheme &system();
};

} // namespace kivo::platform
