#include "win32_theme.h"

#include "win32_registry_key.h"

namespace kivo::platform::win32 {

std::optional<std::uint32_t> currentUserDword(const std::wstring &subKey, const std::wstring &valueName) {
    return RegistryKey::open(subKey, KEY_QUERY_VALUE).dword(valueName);
}

std::optional<bool> appsUseLightTheme() {
    const auto value = currentUserDword(personalizeKey, L"AppsUseLightTheme");
    if (!value)
        return std::nullopt;
    return *value != 0;
}

} // namespace kivo::platform::win32
