#include "platform/system_theme.h"

namespace kivo::platform {

namespace {
// Linux desktops have no single light/dark switch; the theme code falls back to the palette's window colour.
class LinuxSystemTheme final : public SystemTheme {
public:
    std::optional<bool> appsUseLightTheme() override { return std::nullopt; }
};
} // namespace

SystemTheme &SystemTheme::system() {
    static LinuxSystemTheme theme;
    return theme;
}

} // namespace kivo::platform
