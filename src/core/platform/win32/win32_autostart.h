#pragma once

#include <string>

namespace kivo::platform::win32 {

// The current user's Run key.
inline constexpr const wchar_t *autoStartKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The client's value in it.
inline constexpr const wchar_t *autoStartValueName = L"柯沃开黑";

// The command Windows runs at sign-in: the quoted program path and " -min" (start hidden in the tray).
std::wstring autoStartCommand(const std::wstring &programPath);

// Each returns whether the value is now as asked; turning off an absent value succeeds.
bool enableAutoStart(const std::wstring &valueName, const std::wstring &programPath);
bool disableAutoStart(const std::wstring &valueName);
// True exactly when the value can be read into 1024 bytes; its content is not compared with any path.
bool isAutoStartEnabled(const std::wstring &valueName);

} // namespace kivo::platform::win32
