#include "platform/system_theme.h"
#include "platform/win32/win32_theme.h"

namespace kivo::platform {

namespace {

class Win32SystemTheme final : public SystemTheme {
public:
    std::optional<bool> appsUseLightTheme() override { return win32::appsUseLightTheme(); }
};

} // namespace

SystemTheme &SystemTheme::system() {
    static Win32SystemTheme theme;
    return theme;
}

} // namespace kivo::platform
