#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kivo::platform::win32 {

// An open key under HKEY_CURRENT_USER, closed when it goes away.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(RegistryKey &&other) noexcept;
    RegistryKey &operator=(RegistryKey &&other) noexcept;
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    static RegistryKey open(const std::wstring &subKey, REGSAM access);
    // Opens the key, creating it (and missing parents) when it does not exist yet.
    static RegistryKey create(const std::wstring &subKey, REGSAM access);

    bool isOpen() const { return m_key != nullptr; }

    bool setString(const std::wstring &name, const std::wstring &value);
    // True when the value is gone afterwards, also when it never existed.
    bool removeValue(const std::wstring &name);
    // Whether the value can be read into a buffer of `maxBytes`.
    bool readsWithin(const std::wstring &name, std::size_t maxBytes) const;
    std::optional<std::wstring> string(const std::wstring &name) const;
    std::optional<std::uint32_t> dword(const std::wstring &name) const;

private:
    explicit RegistryKey(HKEY key) : m_key(key) {}
    HKEY m_key = nullptr;
};

} // namespace kivo::platform::win32
