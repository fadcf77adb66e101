#include "win32_autostart.h"

#include "win32_registry_key.h"

namespace kivo::platform::win32 {

std::wstring autoStartCommand(const std::wstring &programPath) { return L"\"" + programPath + L"\" -min"; }

bool enableAutoStart(const std::wstring &valueName, const std::wstring &programPath) {
    if (programPath.empty())
        return false;
    // Created when missing: a fresh profile need not have the Run key yet.
    RegistryKey key = RegistryKey::create(autoStartKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
    return key.setString(valueName, autoStartCommand(programPath));
}

bool disableAutoStart(const std::wstring &valueName) {
    RegistryKey key = RegistryKey::open(autoStartKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (!key.isOpen())
        return !isAutoStartEnabled(valueName);
    return key.removeValue(valueName);
}

bool isAutoStartEnabled(const std::wstring &valueName) {
    return RegistryKey::open(autoStartKey, KEY_QUERY_VALUE).readsWithin(valueName, 1024);
}

} // namespace kivo::platform::win32
