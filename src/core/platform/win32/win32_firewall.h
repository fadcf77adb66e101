#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace kivo::platform::win32 {

// Under HKEY_LOCAL_MACHINE: the firewall's profiles (keys "PublicProfile", "StandardProfile",
// "DomainProfile", each with the value "EnableFirewall") and its rules (key "FirewallRules").
inline constexpr const wchar_t *firewallPolicyKey =
    L"SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy";
// The client's own inbound rule and the network it lets in.
inline constexpr const wchar_t *roomRuleName = L"柯沃开黑房间网络";
inline constexpr const wchar_t *roomSubnet = L"10.1.53.0/24";

// Whether a profile of the firewall is on. The profile keys are read in the order Public, Standard, Domain;
// a key that cannot be opened answers false at once, also after a profile was found on. A missing value,
// one of another type or one other than 1 is a profile that is off.
bool firewallProfileOn(HKEY root, const std::wstring &policyKey);

// A record of the rules key ("v2.30|Action=Allow|Active=TRUE|Dir=In|...|Name=...|") is an active inbound
// allow rule named `name`.
bool isActiveAllowRule(const std::wstring &record, const std::wstring &name);

// Some record under the policy key's "FirewallRules" is such a rule.
bool hasActiveAllowRule(HKEY root, const std::wstring &policyKey, const std::wstring &name);

// The join asks to let the room network in: a profile is on and the active allow rule `name` is missing.
bool firewallBlocks(HKEY root, const std::wstring &policyKey, const std::wstring &name);

// netsh's arguments that add the inbound allow rule `name` for the addresses `subnet`.
std::vector<std::wstring> allowRuleArguments(const std::wstring &name, const std::wstring &subnet);

} // namespace kivo::platform::win32
