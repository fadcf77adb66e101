// The join's elevation and firewall code under Wine: the restart's parameters, the elevated launch and the
// firewall's decision over registry values written to a scratch key of the current user.
#include "win32_join_checks_tests.h"

#include "platform/win32/win32_elevation.h"
#include "platform/win32/win32_engine_programs.h"
#include "platform/win32/win32_firewall.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace kivo::platform::win32;

namespace {

JoinCheckCount count;
const char *currentCase = "";

bool check(bool condition, const char *expression, int line) {
    ++count.checks;
    if (!condition) {
        ++count.failures;
        std::printf("FAIL [%s] line %d: %s\n", currentCase, line, expression);
    }
    return condition;
}
#define CHECK(condition) check((condition), #condition, __LINE__)

std::vector<std::wstring> parsed(const std::wstring &line) {
    int total = 0;
    wchar_t **parts = CommandLineToArgvW(line.c_str(), &total);
    std::vector<std::wstring> arguments;
    for (int i = 1; parts && i < total; ++i)
        arguments.emplace_back(parts[i]);
    LocalFree(parts);
    return arguments;
}

const std::vector<std::wstring> awkwardArguments = {L"-min",       L"two words",   L"",
                                                    L"say \"hi\"", L"\"",          L"C:\\dir with space\\",
                                                    L"trailing\\", L"a\\\\b\\\"c", L"\x67ef\x6c83 \x5f00\x9ed1"};

void testRestartParameters() {
    currentCase = "restart parameters";
    CHECK(restartParameters({}).empty());
    CHECK(restartParameters({L"-min", L"a b"}) == L"-min \"a b\"");
    // Every argument arrives as it left, however it is made.
    for (const std::wstring &argument : awkwardArguments) {
        const std::vector<std::wstring> back = parsed(L"C:\\kivo.exe " + restartParameters({L"x", argument, L"y"}));
        CHECK(back.size() == 3 && back[1] == argument);
    }
    CHECK(parsed(L"C:\\kivo.exe " + restartParameters(awkwardArguments)) == awkwardArguments);
}

std::wstring selfPath() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

std::optional<std::wstring> readWhenWritten(const std::wstring &path, int waitMs) {
    for (int waited = 0; waited <= waitMs; waited += 50) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
            DWORD read = 0;
            ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
            CloseHandle(file);
            if (!text.empty())
                return text;
        }
        Sleep(50); // polling for a file another process writes; bounded by waitMs
    }
    return std::nullopt;
}

void testElevatedLaunch() {
    currentCase = "elevated launch";
    // Wine answers the token query like Windows does; only that it answers is checked here.
    const bool elevated = isProcessElevated();
    std::printf("  elevated: %s\n", elevated ? "yes" : "no");

    wchar_t folder[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    const std::wstring record = joinPath(folder, L"kivo-elevated-args.bin");
    DeleteFileW(record.c_str());
    const std::vector<std::wstring> arguments = {L"--echo-args", record, L"two words", L"trailing\\", L"say \"hi\""};
    CHECK(launchElevated(selfPath(), arguments));
    const std::optional<std::wstring> written = readWhenWritten(record, 20000);
    // The child writes each argument as "<length>:<text>" after its working folder.
    std::wstring expected;
    for (std::size_t i = 2; i < arguments.size(); ++i)
        expected += std::to_wstring(arguments[i].size()) + L":" + arguments[i];
    CHECK(written && written->size() >= expected.size() &&
          written->compare(written->size() - expected.size(), expected.size(), expected) == 0);
    DeleteFileW(record.c_str());

    CHECK(!launchElevated(joinPath(folder, L"kivo-no-such-program.exe"), {}));
}

const std::wstring scratchPolicy = L"Software\\KivoTests\\FirewallPolicy";

void deleteScratch() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KivoTests"); }

// A profile: absent (the key is missing), a DWORD, or a text value.
struct Profile {
    bool present = true;
    std::optional<std::uint32_t> value;
    std::optional<std::wstring> text;
};

void writeProfile(const wchar_t *name, const Profile &profile) {
    if (!profile.present)
        return;
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, (scratchPolicy + L"\\" + name).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                    nullptr);
    if (profile.value) {
        const DWORD value = *profile.value;
        RegSetValueExW(key, L"EnableFirewall", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    }
    if (profile.text)
        RegSetValueExW(key, L"EnableFirewall", 0, REG_SZ, reinterpret_cast<const BYTE *>(profile.text->c_str()),
                       static_cast<DWORD>((profile.text->size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void writeRule(const std::wstring &valueName, const std::wstring &record) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, (scratchPolicy + L"\\FirewallRules").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                    &key, nullptr);
    RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(record.c_str()),
                   static_cast<DWORD>((record.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring ruleRecord(const std::wstring &active, const std::wstring &name) {
    return L"v2.30|Action=Allow|Active=" + active + L"|Dir=In|RA4=10.1.53.0/255.255.255.0|Name=" + name + L"|";
}

void testFirewallProfiles() {
    currentCase = "firewall profiles";
    const Profile off{true, 0u, std::nullopt};
    const Profile on{true, 1u, std::nullopt};
    const Profile missingKey{false, std::nullopt, std::nullopt};
    const Profile noValue{true, std::nullopt, std::nullopt};
    const Profile textOne{true, std::nullopt, L"1"};
    const Profile two{true, 2u, std::nullopt};
    struct Row {
        const char *name;
        Profile publicProfile, standardProfile, domainProfile;
        bool blocks;
    };
    const std::vector<Row> rows = {
        {"public off, standard on", off, on, off, true},
        {"domain on only", off, off, on, true},
        {"public on, domain key missing", on, on, missingKey, false},
        {"public key missing", missingKey, on, on, false},
        {"all 0", off, off, off, false},
        {"no values", noValue, noValue, noValue, false},
        {"a text 1 and a 2 are not on", textOne, two, off, false},
    };
    for (const Row &row : rows) {
        currentCase = row.name;
        deleteScratch();
        writeProfile(L"PublicProfile", row.publicProfile);
        writeProfile(L"StandardProfile", row.standardProfile);
        writeProfile(L"DomainProfile", row.domainProfile);
        CHECK(firewallProfileOn(HKEY_CURRENT_USER, scratchPolicy) == row.blocks);
        CHECK(firewallBlocks(HKEY_CURRENT_USER, scratchPolicy, roomRuleName) == row.blocks);
    }
    deleteScratch();
}

void testFirewallRule() {
    currentCase = "firewall rule";
    const Profile on{true, 1u, std::nullopt};
    struct Row {
        const char *name;
        std::vector<std::wstring> records;
        bool blocks;
    };
    const std::wstring other = L"{6D9E0F52-1111-4A6B-9A51-000000000001}";
    const std::vector<Row> rows = {
        {"no rules key", {}, true},
        {"the rule present", {ruleRecord(L"TRUE", roomRuleName)}, false},
        {"the rule among others", {ruleRecord(L"TRUE", L"Other"), ruleRecord(L"TRUE", roomRuleName)}, false},
        {"the rule switched off", {ruleRecord(L"FALSE", roomRuleName)}, true},
        {"a rule whose name only begins alike", {ruleRecord(L"TRUE", std::wstring(roomRuleName) + L"2")}, true},
        {"an outbound rule of that name",
         {L"v2.30|Action=Allow|Active=TRUE|Dir=Out|Name=" + std::wstring(roomRuleName) + L"|"},
         true},
        {"a blocking rule of that name",
         {L"v2.30|Action=Block|Active=TRUE|Dir=In|Name=" + std::wstring(roomRuleName) + L"|"},
         true},
    };
    for (const Row &row : rows) {
        currentCase = row.name;
        deleteScratch();
        writeProfile(L"PublicProfile", on);
        writeProfile(L"StandardProfile", on);
        writeProfile(L"DomainProfile", on);
        for (std::size_t i = 0; i < row.records.size(); ++i)
            writeRule(i == 0 ? other : L"rule" + std::to_wstring(i), row.records[i]);
        CHECK(firewallBlocks(HKEY_CURRENT_USER, scratchPolicy, roomRuleName) == row.blocks);
    }
    deleteScratch();
}

} // namespace

JoinCheckCount runJoinCheckTests() {
    testRestartParameters();
    testElevatedLaunch();
    testFirewallProfiles();
    testFirewallRule();
    return count;
}
