#include "win32_registry_key.h"

#include <utility>
#include <vector>

namespace kivo::platform::win32 {

RegistryKey::~RegistryKey() {
    if (m_key)
        RegCloseKey(m_key);
}

RegistryKey::RegistryKey(RegistryKey &&other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}

RegistryKey &RegistryKey::operator=(RegistryKey &&other) noexcept {
    if (this != &other) {
        if (m_key)
            RegCloseKey(m_key);
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

RegistryKey RegistryKey::open(const std::wstring &subKey, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS)
        return {};
    return RegistryKey(key);
}

RegistryKey RegistryKey::create(const std::wstring &subKey, REGSAM access) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return {};
    return RegistryKey(key);
}

bool RegistryKey::setString(const std::wstring &name, const std::wstring &value) {
    if (!m_key)
        return false;
    // REG_SZ data carry their terminating zero.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(m_key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()), bytes) ==
           ERROR_SUCCESS;
}

bool RegistryKey::removeValue(const std::wstring &name) {
    if (!m_key)
        return false;
    const LONG status = RegDeleteValueW(m_key, name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RegistryKey::readsWithin(const std::wstring &name, std::size_t maxBytes) const {
    if (!m_key)
        return false;
    std::vector<BYTE> buffer(maxBytes);
    auto size = static_cast<DWORD>(buffer.size());
    return RegQueryValueExW(m_key, name.c_str(), nullptr, nullptr, buffer.data(), &size) == ERROR_SUCCESS;
}

std::optional<std::wstring> RegistryKey::string(const std::wstring &name) const {
    if (!m_key)
        return std::nullopt;
    DWORD bytes = 0;
    if (RegGetValueW(m_key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(m_key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

std::optional<std::uint32_t> RegistryKey::dword(const std::wstring &name) const {
    if (!m_key)
        return std::nullopt;
    DWORD value = 0;
    DWORD bytes = sizeof value;
    if (RegGetValueW(m_key, nullptr, name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

} // namespace kivo::platform::win32
