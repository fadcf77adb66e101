#include "win32_firewall.h"

#include <array>
#include <cstdint>

namespace kivo::platform::win32 {

namespace {

// Opened for reading only: the check never changes a key.
HKEY openForQuery(HKEY root, const std::wstring &subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

bool enableFirewallIsOne(HKEY key) {
    DWORD type = 0;
    std::uint32_t value = 0;
    DWORD bytes = sizeof value;
    if (RegQueryValueExW(key, L"EnableFirewall", nullptr, &type, reinterpret_cast<BYTE *>(&value), &bytes) !=
        ERROR_SUCCESS)
        return false;
    return type == REG_DWORD && bytes == sizeof value && value == 1;
}

} // namespace

bool firewallProfileOn(HKEY root, const std::wstring &policyKey) {
    static constexpr std::array<const wchar_t *, 3> profiles = {L"PublicProfile", L"StandardProfile", L"DomainProfile"};
    bool on = false;
    for (const wchar_t *profile : profiles) {
        HKEY key = openForQuery(root, policyKey + L"\\" + profile);
        if (!key)
            return false;
        on = enableFirewallIsOne(key) || on;
        RegCloseKey(key);
    }
    return on;
}

bool isActiveAllowRule(const std::wstring &record, const std::wstring &name) {
    bool allow = false;
    bool active = false;
    bool inbound = false;
    bool named = false;
    std::size_t start = 0;
    while (start <= record.size()) {
        std::size_t end = record.find(L'|', start);
        if (end == std::wstring::npos)
            end = record.size();
        const std::wstring field = record.substr(start, end - start);
        allow = allow || field == L"Action=Allow";
        active = active || field == L"Active=TRUE";
        inbound = inbound || field == L"Dir=In";
        named = named || field == L"Name=" + name;
        start = end + 1;
    }
    return allow && active && inbound && named;
}

bool hasActiveAllowRule(HKEY root, const std::wstring &policyKey, const std::wstring &name) {
    HKEY key = openForQuery(root, policyKey + L"\\FirewallRules");
    if (!key)
        return false;
    DWORD longestName = 0;
    DWORD longestData = 0;
    bool found = false;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                         nullptr, nullptr) == ERROR_SUCCESS) {
        std::wstring valueName(longestName + 1, L'\0');
        std::wstring data(longestData / sizeof(wchar_t) + 1, L'\0');
        for (DWORD index = 0; !found; ++index) {
            auto nameLength = static_cast<DWORD>(valueName.size());
            auto dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            DWORD type = 0;
            const LONG status = RegEnumValueW(key, index, valueName.data(), &nameLength, nullptr, &type,
                                              reinterpret_cast<BYTE *>(data.data()), &dataBytes);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            if (status != ERROR_SUCCESS || type != REG_SZ)
                continue;
            std::wstring record(data.data(), dataBytes / sizeof(wchar_t));
            while (!record.empty() && record.back() == L'\0')
                record.pop_back();
            found = isActiveAllowRule(record, name);
        }
    }
    RegCloseKey(key);
    return found;
}

bool firewallBlocks(HKEY root, const std::wstring &policyKey, const std::wstring &name) {
    return firewallProfileOn(root, policyKey) && !hasActiveAllowRule(root, policyKey, name);
}

std::vector<std::wstring> allowRuleArguments(const std::wstring &name, const std::wstring &subnet) {
    return {L"advfirewall", L"firewall",     L"add",        L"rule",        L"name=" + name,
            L"dir=in",      L"action=allow", L"enable=yes", L"profile=any", L"remoteip=" + subnet};
}

} // namespace kivo::platform::win32
