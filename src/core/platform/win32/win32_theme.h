#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kivo::platform::win32 {

inline constexpr const wchar_t *personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// A DWORD value under HKEY_CURRENT_USER; nothing when the key or value is missing or of another type.
std::optional<std::uint32_t> currentUserDword(const std::wstring &subKey, const std::wstring &valueName);

// "AppsUseLightTheme": true for light, false for dark, nothing when the system does not say.
std::optional<bool> appsUseLightTheme();

} // namespace kivo::platform::win32
