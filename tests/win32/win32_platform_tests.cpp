// Self-checking test program for the Windows platform layer; cross-built with MinGW-w64 and run under Wine.
#include "platform/win32/win32_autostart.h"
#include "platform/win32/win32_engine_programs.h"
#include "platform/win32/win32_foreground.h"
#include "platform/win32/win32_hit_test.h"
#include "platform/win32/win32_installer.h"
#include "platform/win32/win32_ping.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_registry_key.h"
#include "platform/win32/win32_session_end.h"
#include "platform/win32/win32_theme.h"
#include "win32_join_checks_tests.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using namespace kivo::platform::win32;

namespace {

int checks = 0;
int failures = 0;
const char *currentCase = "";

bool check(bool condition, const char *expression, int line) {
    ++checks;
    if (!condition) {
        ++failures;
        std::printf("FAIL [%s] line %d: %s\n", currentCase, line, expression);
    }
    return condition;
}
#define CHECK(condition) check((condition), #condition, __LINE__)

std::string utf8(const std::wstring &text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

void note(const std::wstring &label, const std::wstring &text) {
    std::printf("  %s: %s\n", utf8(label).c_str(), utf8(text).c_str());
}

template <typename T> bool contains(const std::vector<T> &list, const T &value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::wstring fileNameOf(const std::wstring &path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring tempFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return std::wstring(buffer, length);
}

std::int64_t nowMicros() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return fileTimeToUnixMicros(now.dwHighDateTime, now.dwLowDateTime);
}

const wchar_t *const windowClass = L"KivoWin32TestWindow";

HWND makeWindow(const std::wstring &title, bool visible) {
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200, 120, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window && visible)
        ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

void registerWindowClass() {
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = DefWindowProcW;
    windowClassInfo.hInstance = GetModuleHandleW(nullptr);
    windowClassInfo.lpszClassName = windowClass;
    RegisterClassExW(&windowClassInfo);
}

void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void testFileTimeConversion() {
    currentCase = "FILETIME conversion";
    struct Row {
        std::uint64_t fileTime;
        std::int64_t micros;
    };
    const Row rows[] = {
        {116444736000000000ULL, 0},                                         // 1970-01-01 00:00:00 UTC
        {0ULL, -11644473600000000LL},                                       // 1601-01-01, the FILETIME origin
        {125911584000000000ULL, 946684800000000LL},                         // 2000-01-01 00:00:00 UTC
        {133485408000000000ULL, 1704067200000000LL},                        // 2024-01-01 00:00:00 UTC
        {116444736000000019ULL, 1},                                         // below a microsecond is dropped
        {0x0000000100000000ULL, (4294967296LL / 10) - 11644473600000000LL}, // the high part counts
    };
    for (const Row &row : rows) {
        const auto high = static_cast<std::uint32_t>(row.fileTime >> 32);
        const auto low = static_cast<std::uint32_t>(row.fileTime & 0xFFFFFFFFu);
        if (!CHECK(fileTimeToUnixMicros(high, low) == row.micros))
            std::printf("  for %llu got %lld\n", static_cast<unsigned long long>(row.fileTime),
                        static_cast<long long>(fileTimeToUnixMicros(high, low)));
    }
    // The system clock read both ways agrees to within a few seconds.
    const std::int64_t viaFileTime = nowMicros();
    const std::int64_t viaCrt = static_cast<std::int64_t>(std::time(nullptr)) * 1000000;
    CHECK(viaFileTime - viaCrt > -5000000 && viaFileTime - viaCrt < 5000000);
}

void testWindowTitleFilter() {
    currentCase = "window title filter";
    struct Row {
        const wchar_t *title;
        bool reported;
    };
    const Row rows[] = {
        {L"Minecraft 1.20.1", true}, {L"歌手 - 歌名", true},  {L"", false},
        {L"Default IME", false},     {L"MSCTFIME UI", false}, {L"IME candidate", false},
        {L"Microsoft Edge", false},  {L"My IME", true},       {L"microsoft lower case", true},
    };
    for (const Row &row : rows)
        if (!CHECK(isReportedWindowTitle(row.title) == row.reported))
            note(L"title", row.title);
}

void testProcessList() {
    currentCase = "process list";
    const std::wstring visibleTitle = L"柯沃开黑 测试窗口 - Kivo";
    const std::wstring hiddenTitle = L"Kivo hidden test window";
    std::vector<HWND> windows = {
        makeWindow(visibleTitle, true),   makeWindow(hiddenTitle, false),
        makeWindow(visibleTitle, false),  makeWindow(L"Default IME", false),
        makeWindow(L"IME helper", false), makeWindow(L"Microsoft Text Input", false),
        makeWindow(L"", false),
    };
    for (HWND window : windows)
        CHECK(window != nullptr);
    pumpMessages();

    const std::int64_t before = nowMicros();
    const ProcessSnapshot snapshot = listProcesses();
    for (const std::wstring &problem : snapshot.problems)
        note(L"problem", problem);
    CHECK(snapshot.processes.size() > 1);

    const DWORD ownPid = GetCurrentProcessId();
    const auto own = std::find_if(snapshot.processes.begin(), snapshot.processes.end(),
                                  [&](const ProcessEntry &entry) { return entry.pid == ownPid; });
    if (CHECK(own != snapshot.processes.end())) {
        CHECK(own->name == fileNameOf(currentExecutablePath()));
        CHECK(own->name == L"kivo_win32_tests.exe");
        CHECK(std::count(own->windowTitles.begin(), own->windowTitles.end(), visibleTitle) == 1);
        CHECK(contains(own->windowTitles, hiddenTitle));
        CHECK(own->windowTitles.size() == 2);
        for (const std::wstring &title : own->windowTitles)
            note(L"own window", title);
        if (CHECK(own->startMicros.has_value())) {
            // Started before the listing, and not long before (the program runs for seconds).
            CHECK(*own->startMicros <= before);
            CHECK(before - *own->startMicros < 3600LL * 1000000);
        }
    }
    // Other processes have no titles of ours.
    for (const ProcessEntry &entry : snapshot.processes)
        if (entry.pid != ownPid)
            CHECK(!contains(entry.windowTitles, visibleTitle));

    const auto byProcess = windowTitlesByProcess();
    const auto found = byProcess.find(ownPid);
    CHECK(found != byProcess.end() && found->second == own->windowTitles);

    for (HWND window : windows)
        DestroyWindow(window);
}

void testAutoStart() {
    currentCase = "auto-start";
    const std::wstring name = std::wstring(autoStartValueName) + L" test " + std::to_wstring(GetCurrentProcessId());
    const std::wstring program = L"C:\\Program Files\\柯沃开黑\\kivo.exe";

    CHECK(autoStartCommand(program) == L"\"C:\\Program Files\\柯沃开黑\\kivo.exe\" -min");
    CHECK(!isAutoStartEnabled(name));

    CHECK(enableAutoStart(name, program));
    CHECK(isAutoStartEnabled(name));
    const auto stored = RegistryKey::open(autoStartKey, KEY_QUERY_VALUE).string(name);
    CHECK(stored && *stored == autoStartCommand(program));

    CHECK(disableAutoStart(name));
    CHECK(!isAutoStartEnabled(name));
    CHECK(disableAutoStart(name)); // off again is harmless
    CHECK(!isAutoStartEnabled(name));

    // A value that does not fit 1024 bytes counts as absent.
    CHECK(enableAutoStart(name, L"C:\\" + std::wstring(600, L'x') + L".exe"));
    CHECK(!isAutoStartEnabled(name));
    CHECK(disableAutoStart(name));

    CHECK(!enableAutoStart(name, L""));
    CHECK(!isAutoStartEnabled(name));
    disableAutoStart(name);
}

void testCurrentUserDword() {
    currentCase = "registry flags";
    const std::wstring subKey = L"Software\\KivoWin32Tests" + std::to_wstring(GetCurrentProcessId());
    {
        RegistryKey key = RegistryKey::create(subKey, KEY_SET_VALUE);
        CHECK(key.isOpen());
        const DWORD one = 1, zero = 0;
        CHECK(RegSetKeyValueW(HKEY_CURRENT_USER, subKey.c_str(), L"On", REG_DWORD, &one, sizeof one) == 0);
        CHECK(RegSetKeyValueW(HKEY_CURRENT_USER, subKey.c_str(), L"Off", REG_DWORD, &zero, sizeof zero) == 0);
        CHECK(key.setString(L"Text", L"1"));
    }
    CHECK(currentUserDword(subKey, L"On") == 1u);
    CHECK(currentUserDword(subKey, L"Off") == 0u);
    CHECK(!currentUserDword(subKey, L"Text").has_value()); // another type
    CHECK(!currentUserDword(subKey, L"Missing").has_value());
    CHECK(!currentUserDword(subKey + L"\\Missing", L"On").has_value());
    CHECK(RegDeleteTreeW(HKEY_CURRENT_USER, subKey.c_str()) == ERROR_SUCCESS);

    const auto theme = appsUseLightTheme(); // whatever this prefix says, the call must not fail
    std::printf("  AppsUseLightTheme here: %s\n", theme ? (*theme ? "light" : "dark") : "unknown");
}

void testForeground() {
    currentCase = "foreground";
    HWND target = makeWindow(L"Kivo foreground target", true);
    HWND other = makeWindow(L"Kivo other window", true);
    CHECK(target && other);
    pumpMessages();
    SetForegroundWindow(other);
    pumpMessages();

    CHECK(bringWindowToFront(reinterpret_cast<std::uintptr_t>(target)));
    pumpMessages();
    CHECK(GetForegroundWindow() == target);

    ShowWindow(target, SW_MINIMIZE);
    SetForegroundWindow(other);
    pumpMessages();
    CHECK(bringWindowToFront(reinterpret_cast<std::uintptr_t>(target)));
    pumpMessages();
    CHECK(!IsIconic(target));
    CHECK(GetForegroundWindow() == target);

    CHECK(!bringWindowToFront(0));
    DestroyWindow(other);
    CHECK(!bringWindowToFront(reinterpret_cast<std::uintptr_t>(other)));
    DestroyWindow(target);
}

const wchar_t *const childEventVariable = L"KIVO_WIN32_TEST_EVENT";
bool lockHeldDuringCheck = false;

bool acceptAfterProbingLock(const std::wstring &installerPath, const std::wstring &, std::wstring *) {
    HANDLE writer = CreateFileW(installerPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    lockHeldDuringCheck = writer == INVALID_HANDLE_VALUE;
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    return true;
}

HANDLE makeChildEvent(const std::wstring &name) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    SetEnvironmentVariableW(childEventVariable, name.c_str());
    return event;
}

void testInstaller() {
    currentCase = "installer";
    const std::wstring self = currentExecutablePath();
    const std::wstring folder = tempFolder();
    const std::wstring installer = folder + L"kivo_update_test_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    const std::wstring garbage = folder + L"kivo_update_garbage_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    CHECK(CopyFileW(self.c_str(), installer.c_str(), FALSE));
    HANDLE file = CreateFileW(garbage.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "MZ not really a program", 23, &written, nullptr);
    CloseHandle(file);

    CHECK(silentInstallCommandLine(L"C:\\Temp\\KivoTemp\\kivo_update_2.0.1.exe") ==
          L"\"C:\\Temp\\KivoTemp\\kivo_update_2.0.1.exe\" /S");

    std::wstring error;
    CHECK(!trustedSignerName(installer, &error).has_value());
    CHECK(!error.empty());
    note(L"unsigned", error);

    for (const std::wstring &path : {installer, garbage, folder + L"missing_installer.exe"}) {
        error.clear();
        CHECK(!verifyInstaller(path, self, &error));
        CHECK(!error.empty());
        note(L"refused", error);
    }

    // An unsigned installer is never started.
    const std::wstring refusedEvent = L"KivoWin32TestRefused" + std::to_wstring(GetCurrentProcessId());
    HANDLE refused = makeChildEvent(refusedEvent);
    error.clear();
    CHECK(!runInstallerSilently(installer, self, &error));
    CHECK(error.starts_with(L"安装包签名校验失败"));

    // Once the check passes the installer starts with "/S", and stays locked against writers meanwhile.
    HANDLE started = makeChildEvent(L"KivoWin32TestStarted" + std::to_wstring(GetCurrentProcessId()));
    error.clear();
    CHECK(runInstallerSilently(installer, self, &error, acceptAfterProbingLock));
    note(L"start", error.empty() ? L"ok" : error);
    CHECK(lockHeldDuringCheck);
    CHECK(WaitForSingleObject(started, 120000) == WAIT_OBJECT_0);
    CHECK(WaitForSingleObject(refused, 0) == WAIT_TIMEOUT);
    CloseHandle(started);
    CloseHandle(refused);
    SetEnvironmentVariableW(childEventVariable, nullptr);

    // The child may still be running; its copy then goes with the temporary prefix.
    DeleteFileW(installer.c_str());
    DeleteFileW(garbage.c_str());
}

// Started as "the installer": signals the parent and ends.
int runAsChild() {
    wchar_t name[128] = {};
    if (!GetEnvironmentVariableW(childEventVariable, name, 128))
        return 2;
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (!event)
        return 3;
    SetEvent(event);
    CloseHandle(event);
    return 0;
}

void testHitTest() {
    currentCase = "hit test";
    // An 800 x 600 window with 5-pixel resize strips.
    const WindowFrame normal{800, 600, 5, true};
    const WindowFrame maximized{800, 600, 5, false};
    struct Case {
        const WindowFrame *frame;
        int x, y;
        PointerTarget target;
        WindowRegion region;
        long code;
    };
    const Case cases[] = {
        {&normal, 400, 300, PointerTarget::other, WindowRegion::client, HTCLIENT},
        {&normal, 400, 16, PointerTarget::dragArea, WindowRegion::caption, HTCAPTION},
        {&normal, 760, 16, PointerTarget::maximizeButton, WindowRegion::maximizeButton, HTMAXBUTTON},
        {&normal, 0, 300, PointerTarget::other, WindowRegion::left, HTLEFT},
        {&normal, 4, 300, PointerTarget::other, WindowRegion::left, HTLEFT},
        {&normal, 5, 300, PointerTarget::other, WindowRegion::client, HTCLIENT},
        {&normal, 799, 300, PointerTarget::other, WindowRegion::right, HTRIGHT},
        {&normal, 794, 300, PointerTarget::other, WindowRegion::client, HTCLIENT},
        // The top strip lies over the drag area and the window buttons.
        {&normal, 400, 2, PointerTarget::dragArea, WindowRegion::top, HTTOP},
        {&normal, 760, 0, PointerTarget::maximizeButton, WindowRegion::top, HTTOP},
        {&normal, 400, 599, PointerTarget::other, WindowRegion::bottom, HTBOTTOM},
        {&normal, 0, 0, PointerTarget::dragArea, WindowRegion::topLeft, HTTOPLEFT},
        {&normal, 799, 4, PointerTarget::other, WindowRegion::topRight, HTTOPRIGHT},
        {&normal, 4, 595, PointerTarget::other, WindowRegion::bottomLeft, HTBOTTOMLEFT},
        {&normal, 799, 599, PointerTarget::other, WindowRegion::bottomRight, HTBOTTOMRIGHT},
        // Maximised: no resize strips; the edge of the caption still moves the window.
        {&maximized, 0, 0, PointerTarget::dragArea, WindowRegion::caption, HTCAPTION},
        {&maximized, 799, 599, PointerTarget::other, WindowRegion::client, HTCLIENT},
        {&maximized, 799, 0, PointerTarget::maximizeButton, WindowRegion::maximizeButton, HTMAXBUTTON},
    };
    for (const Case &c : cases) {
        const WindowRegion region = hitTest(*c.frame, c.x, c.y, c.target);
        if (!CHECK(region == c.region) || !CHECK(hitTestCode(region) == c.code))
            std::printf("  at (%d, %d)\n", c.x, c.y);
    }
}

// What the C runtime's parser makes of a command line, without the program name.
std::vector<std::wstring> parsedArguments(const std::wstring &line) {
    int count = 0;
    wchar_t **parts = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 1; parts && i < count; ++i)
        arguments.emplace_back(parts[i]);
    LocalFree(parts);
    return arguments;
}

void testCommandLine() {
    currentCase = "command line";
    CHECK(quoteArgument(L"127.0.0.1") == L"127.0.0.1");
    CHECK(quoteArgument(L"") == L"\"\"");
    CHECK(quoteArgument(L"a b") == L"\"a b\"");
    CHECK(quoteArgument(L"say \"hi\"") == L"\"say \\\"hi\\\"\"");
    CHECK(quoteArgument(L"C:\\dir with space\\") == L"\"C:\\dir with space\\\\\"");
    CHECK(commandLine(L"C:\\windows\\system32\\PING.EXE", {L"-n", L"1", L"-w", L"2000", L"127.0.0.1"}) ==
          L"\"C:\\windows\\system32\\PING.EXE\" -n 1 -w 2000 127.0.0.1");
    // Whatever an argument holds, the parser gives back exactly that argument.
    const std::vector<std::wstring> awkward = {L"",
                                               L" ",
                                               L"plain",
                                               L"two words",
                                               L"tab\there",
                                               L"\"",
                                               L"\\",
                                               L"\\\"",
                                               L"a\\\\b",
                                               L"trailing\\",
                                               L"trailing space\\",
                                               L"\"quoted\"",
                                               L"1 & del C:\\x",
                                               L"| calc",
                                               L"%PATH%",
                                               L"^",
                                               L"-n 100",
                                               L"\x6765\x81ea"};
    for (const std::wstring &argument : awkward) {
        const std::vector<std::wstring> back = parsedArguments(commandLine(L"C:\\ping.exe", {L"-n", argument}));
        if (!CHECK(back.size() == 2 && back[1] == argument))
            note(L"argument", argument);
    }
}

void testCodePage() {
    currentCase = "code page";
    // "来自 127.0.0.1 的回复: 时间<1ms" as a simplified-Chinese system writes it (GBK).
    const std::string gbk = "\xc0\xb4\xd7\xd4 127.0.0.1: \xca\xb1\xbc\xe4<1ms TTL=128";
    CHECK(decodeCodePage(gbk, 936) == L"\x6765\x81ea 127.0.0.1: \x65f6\x95f4<1ms TTL=128");
    // "時間=3ms" from a traditional-Chinese system (Big5).
    CHECK(decodeCodePage("\xae\xc9\xb6\xa1=3ms", 950) == L"\x6642\x9593=3ms");
    CHECK(decodeCodePage("Reply from 127.0.0.1: bytes=32 time<1ms TTL=128", 437) ==
          L"Reply from 127.0.0.1: bytes=32 time<1ms TTL=128");
    CHECK(decodeCodePage("", 936).empty());
}

void testPing() {
    currentCase = "ping";
    PingProcess ping;
    std::wstring error;
    if (!CHECK(ping.start(L"127.0.0.1", &error))) {
        note(L"start", error);
        return;
    }
    CHECK(ping.wait(10000));
    const unsigned long code = ping.exitCode();
    const std::wstring output = ping.readOutput();
    note(L"exit code", std::to_wstring(code));
    note(L"output", output);
    // Loopback answers; the reply line carries the time the client reads.
    CHECK(code == 0);
    CHECK(output.find(L"127.0.0.1") != std::wstring::npos);
    CHECK(output.find(L"time") != std::wstring::npos);

    // The address stays one argument: a host name that does not resolve, never 100 echo requests.
    PingProcess injected;
    error.clear();
    CHECK(injected.start(L"127.0.0.1 -n 100", &error));
    CHECK(injected.wait(10000));
    CHECK(injected.exitCode() != 0);
    note(L"one argument", injected.readOutput());
}

// Child modes of this program, started by the engine program tests.
void writeBytes(HANDLE handle, const void *data, std::size_t size) {
    DWORD written = 0;
    WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr);
}

// Writes the working folder and the arguments it received, each as "<length>:<text>", to `file`.
int echoArguments(int argc, wchar_t **argv) {
    wchar_t folder[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, folder);
    std::wstring record;
    auto add = [&record](const std::wstring &part) { record += std::to_wstring(part.size()) + L":" + part; };
    add(folder);
    for (int i = 3; i < argc; ++i)
        add(argv[i]);
    HANDLE file = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    writeBytes(file, record.data(), record.size() * sizeof(wchar_t));
    CloseHandle(file);
    return 0;
}

int printOutput(bool lots) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (lots) {
        // More than the pipe holds: only a reader that drains while it runs sees the end.
        const std::string block(1000, 'x');
        for (int i = 0; i < 300; ++i)
            writeBytes(out, block.data(), block.size());
        return 0;
    }
    writeBytes(out, "token-123\n", 10);
    writeBytes(GetStdHandle(STD_ERROR_HANDLE), "warn\n", 5);
    return 7;
}

// Starts a copy of this program that sleeps holding this one's output, says its id, and ends.
int printAndLeaveAChild() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = L"\"" + currentExecutablePath() + L"\" --sleep";
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child))
        return 3;
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    const std::string text = "left " + std::to_string(child.dwProcessId) + "\n";
    writeBytes(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
    return 0;
}

std::vector<std::wstring> decodeRecord(const std::wstring &record) {
    std::vector<std::wstring> parts;
    std::size_t at = 0;
    while (at < record.size()) {
        const std::size_t colon = record.find(L':', at);
        if (colon == std::wstring::npos)
            break;
        const std::size_t length = std::stoul(record.substr(at, colon - at));
        parts.push_back(record.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return parts;
}

std::wstring readWideFile(const std::wstring &path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    CloseHandle(file);
    return text;
}

// Polls with a bound: a process start under Wine takes a moment.
bool endsWithin(std::uint32_t pid, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (!isRunning(pid))
            return true;
        Sleep(20);
    }
    return !isRunning(pid);
}

std::wstring withoutTrailingSlash(std::wstring folder) {
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

void testSamePath() {
    currentCase = "same path";
    struct Row {
        const wchar_t *left;
        const wchar_t *right;
        bool same;
    };
    const Row rows[] = {
        {L"C:\\Kivo\\assets\\node.exe", L"C:\\Kivo\\assets\\node.exe", true},
        {L"C:\\Kivo\\assets\\node.exe", L"c:/kivo/ASSETS/Node.EXE", true},
        {L"C:\\Kivo\\other\\..\\assets\\node.exe", L"C:\\Kivo\\assets\\node.exe", true},
        {L"C:\\Kivo\\assets\\node.exe", L"C:\\Kivo\\assets\\node.exe.bak", false},
        {L"C:\\Kivo\\assets\\node.exe", L"D:\\Kivo\\assets\\node.exe", false},
        {L"C:\\Kivo\\assets\\node.exe", L"C:\\Elsewhere\\node.exe", false},
        {L"", L"", false},
        {L"C:\\Kivo\\assets\\node.exe", L"", false},
    };
    for (const Row &row : rows)
        if (!CHECK(samePath(row.left, row.right) == row.same))
            note(row.left, row.right);
}

void testStartProgram() {
    currentCase = "start program";
    const std::wstring self = currentExecutablePath();
    const std::wstring folder = withoutTrailingSlash(tempFolder());
    const std::vector<std::vector<std::wstring>> rows = {
        {},
        {L"plain"},
        {L"two words", L"say \"hi\""},
        {L"", L"trailing\\", L"C:\\dir with space\\"},
        {L"\"", L"a\\\\\"b", L"-C", L"C:\\ProgramData\\Kivo\\network"},
        {L"1 & del C:\\x", L"| calc", L"%PATH%", L"^", L"\x6765\x81ea \x81ea"},
    };
    int index = 0;
    for (const auto &arguments : rows) {
        const std::wstring file = joinPath(folder, L"kivo_args_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                                       std::to_wstring(index++) + L".txt");
        std::vector<std::wstring> line = {L"--echo-args", file};
        line.insert(line.end(), arguments.begin(), arguments.end());
        std::wstring error;
        const auto pid = startProgram(self, line, folder, &error);
        if (!CHECK(pid.has_value())) {
            note(L"start", error);
            continue;
        }
        CHECK(endsWithin(*pid, 60000));
        const std::vector<std::wstring> received = decodeRecord(readWideFile(file));
        if (!CHECK(received.size() == arguments.size() + 1))
            continue;
        if (!CHECK(samePath(received[0], folder)))
            note(L"working folder", received[0]);
        for (std::size_t i = 0; i < arguments.size(); ++i)
            if (!CHECK(received[i + 1] == arguments[i]))
                note(arguments[i], received[i + 1]);
        DeleteFileW(file.c_str());
    }

    std::wstring error;
    CHECK(!startProgram(joinPath(folder, L"no_such_program.exe"), {L"run"}, folder, &error).has_value());
    CHECK(!error.empty());
    error.clear();
    CHECK(!startProgram(self, {L"--sleep"}, joinPath(folder, L"no_such_folder"), &error).has_value());
    CHECK(!error.empty());
}

void testStopProcess() {
    currentCase = "stop process";
    const std::wstring self = currentExecutablePath();
    const std::wstring folder = withoutTrailingSlash(tempFolder());
    std::wstring error;

    CHECK(stopProcess(0, self, &error) == StopResult::refused);
    CHECK(stopProcess(GetCurrentProcessId(), joinPath(folder, L"node.exe"), &error) == StopResult::refused);

    const auto pid = startProgram(self, {L"--sleep"}, folder, &error);
    if (!CHECK(pid.has_value()))
        return;
    CHECK(isRunning(*pid));
    const auto path = executablePathOf(*pid);
    CHECK(path && samePath(*path, self));

    // Another program's path, even of the same file name elsewhere, is refused and the process left running.
    struct Row {
        std::wstring expected;
        StopResult result;
    };
    const Row refusals[] = {
        {joinPath(folder, fileNameOf(self)), StopResult::refused},
        {self + L".bak", StopResult::refused},
        {L"", StopResult::refused},
    };
    for (const Row &row : refusals) {
        error.clear();
        if (!CHECK(stopProcess(*pid, row.expected, &error) == row.result))
            note(L"expected", row.expected);
        CHECK(isRunning(*pid));
    }

    // The same path written another way is the same program.
    std::wstring otherSpelling = self;
    std::replace(otherSpelling.begin(), otherSpelling.end(), L'\\', L'/');
    CHECK(stopProcess(*pid, otherSpelling, &error) == StopResult::stopped);
    CHECK(endsWithin(*pid, 10000));
    CHECK(stopProcess(*pid, self, &error) == StopResult::alreadyGone);

    // A program that ended on its own is already gone.
    const std::wstring file = joinPath(folder, L"kivo_args_ended.txt");
    const auto ended = startProgram(self, {L"--echo-args", file}, folder, &error);
    if (CHECK(ended.has_value())) {
        CHECK(endsWithin(*ended, 60000));
        CHECK(stopProcess(*ended, self, &error) == StopResult::alreadyGone);
    }
    DeleteFileW(file.c_str());
}

void testLeftovers() {
    currentCase = "leftover processes";
    const std::wstring self = currentExecutablePath();
    const std::wstring folder = withoutTrailingSlash(tempFolder());
    // The same file name in another folder: an image-name match would take it for the original.
    const std::wstring copyFolder = joinPath(folder, L"kivo leftover " + std::to_wstring(GetCurrentProcessId()));
    const std::wstring copy = joinPath(copyFolder, fileNameOf(self));
    CreateDirectoryW(copyFolder.c_str(), nullptr);
    if (!CHECK(CopyFileW(self.c_str(), copy.c_str(), FALSE)))
        return;
    std::wstring error;
    std::vector<std::uint32_t> copies;
    for (int i = 0; i < 2; ++i)
        if (const auto pid = startProgram(copy, {L"--sleep"}, folder, &error))
            copies.push_back(*pid);
    const auto original = startProgram(self, {L"--sleep"}, folder, &error);
    CHECK(copies.size() == 2 && original.has_value());

    std::vector<std::uint32_t> found = processesOf(copy);
    std::sort(found.begin(), found.end());
    std::sort(copies.begin(), copies.end());
    CHECK(found == copies);
    const std::vector<std::uint32_t> ofSelf = processesOf(self);
    CHECK(contains(ofSelf, static_cast<std::uint32_t>(GetCurrentProcessId())));
    CHECK(original && contains(ofSelf, *original));
    for (const std::uint32_t pid : copies)
        CHECK(!contains(ofSelf, pid));
    CHECK(processesOf(joinPath(folder, L"no_such_program.exe")).empty());

    // The copy's processes are refused under the original's path and stopped under their own.
    for (const std::uint32_t pid : found) {
        CHECK(stopProcess(pid, self, &error) == StopResult::refused);
        CHECK(stopProcess(pid, copy, &error) == StopResult::stopped);
        CHECK(endsWithin(pid, 10000));
    }
    CHECK(processesOf(copy).empty());
    if (original)
        CHECK(stopProcess(*original, self, &error) == StopResult::stopped);
    for (int waited = 0; !DeleteFileW(copy.c_str()) && waited < 5000; waited += 50)
        Sleep(50);
    RemoveDirectoryW(copyFolder.c_str());
}

void testCapturedProcess() {
    currentCase = "captured process";
    const std::wstring self = currentExecutablePath();
    const std::wstring folder = withoutTrailingSlash(tempFolder());
    struct Row {
        const wchar_t *mode;
        unsigned long exitCode;
        std::wstring output;
        std::wstring errorOutput;
    };
    const Row rows[] = {
        {L"--print", 7, L"token-123\n", L"warn\n"},
        {L"--print-lots", 0, std::wstring(300000, L'x'), L""},
    };
    for (const Row &row : rows) {
        CapturedProcess process;
        std::wstring error;
        if (!CHECK(process.start(self, {row.mode}, folder, &error))) {
            note(L"start", error);
            continue;
        }
        bool ended = false;
        for (int waited = 0; !ended && waited < 60000; waited += 20) {
            process.drain();
            ended = process.wait(20);
        }
        CHECK(ended);
        CHECK(process.exitCode() == row.exitCode);
        const std::wstring output = process.output();
        if (!CHECK(output == row.output))
            note(L"output size", std::to_wstring(output.size()));
        CHECK(process.errorOutput() == row.errorOutput);
    }

    // A program that leaves a child holding its output: once it ended, its output is there without waiting for
    // the child.
    {
        CapturedProcess parent;
        std::wstring error;
        if (CHECK(parent.start(self, {L"--print-and-leave-a-child"}, folder, &error))) {
            bool ended = false;
            for (int waited = 0; !ended && waited < 60000; waited += 20)
                ended = parent.wait(20);
            CHECK(ended);
            const std::wstring output = parent.output();
            CHECK(output.rfind(L"left ", 0) == 0);
            note(L"left", output);
            if (output.rfind(L"left ", 0) == 0) {
                const auto child = static_cast<std::uint32_t>(std::stoul(output.substr(5)));
                CHECK(stopProcess(child, self, &error) == StopResult::stopped);
            }
        }
    }

    // An overrun is ended.
    CapturedProcess sleeper;
    std::wstring error;
    if (CHECK(sleeper.start(self, {L"--sleep"}, folder, &error))) {
        CHECK(!sleeper.wait(200));
        sleeper.kill();
        CHECK(sleeper.wait(10000));
        CHECK(sleeper.output().empty());
    }
    CapturedProcess missing;
    CHECK(!missing.start(joinPath(folder, L"no_such_program.exe"), {}, folder, &error));
    CHECK(!error.empty());
}

void testEngineFolders() {
    currentCase = "engine folders";
    struct Row {
        const wchar_t *executable;
        const wchar_t *programData;
        const wchar_t *assets;
        const wchar_t *data;
    };
    const Row rows[] = {
        {L"C:\\Program Files\\Kivo\\kivo.exe", L"C:\\ProgramData", L"C:\\Program Files\\Kivo\\assets\\zerotier",
         L"C:\\ProgramData\\Kivo\\network"},
        {L"D:\\kivo.exe", L"C:\\ProgramData\\", L"D:\\assets\\zerotier", L"C:\\ProgramData\\Kivo\\network"},
        {L"E:\\柯沃\\kivo.exe", L"", L"E:\\柯沃\\assets\\zerotier", L""},
    };
    for (const Row &row : rows) {
        const EngineFolders folders = engineFolders(row.executable, row.programData);
        CHECK(folders.assetFolder == row.assets);
        CHECK(folders.nodeProgram == std::wstring(row.assets) + L"\\kivo-network_x64.exe");
        CHECK(folders.relayProgram == std::wstring(row.assets) + L"\\WinIPBroadcast.exe");
        if (!CHECK(folders.dataFolder == row.data))
            note(L"data", folders.dataFolder);
    }

    const std::wstring programData = programDataFolder();
    note(L"ProgramData", programData);
    const DWORD attributes = GetFileAttributesW(programData.c_str());
    CHECK(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    CHECK(fileNameOf(withoutTrailingSlash(programData)) == L"ProgramData");

    // The driver files are what the installation ships, whatever their names.
    const std::wstring assets =
        joinPath(withoutTrailingSlash(tempFolder()), L"kivo assets " + std::to_wstring(GetCurrentProcessId()));
    CreateDirectoryW(assets.c_str(), nullptr);
    CreateDirectoryW(joinPath(assets, L"f.sys").c_str(), nullptr);
    const std::vector<std::wstring> files = {L"b.sys", L"a.INF", L"c.cat", L"d.txt", L"e.sys.bak", L"sys"};
    for (const std::wstring &name : files) {
        HANDLE file = CreateFileW(joinPath(assets, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }
    CHECK(driverFilesIn(assets) == std::vector<std::wstring>({L"a.INF", L"b.sys", L"c.cat"}));
    CHECK(driverFilesIn(joinPath(assets, L"missing")).empty());
    for (const std::wstring &name : files)
        DeleteFileW(joinPath(assets, name).c_str());
    RemoveDirectoryW(joinPath(assets, L"f.sys").c_str());
    RemoveDirectoryW(assets.c_str());
}

std::atomic<int> g_exitNotices{0};
void countExitNotice() { ++g_exitNotices; }

struct ConsoleEventCall {
    unsigned long event;
    int answer = -1;
};

DWORD WINAPI callConsoleRoutine(LPVOID parameter) {
    auto *call = static_cast<ConsoleEventCall *>(parameter);
    call->answer = consoleExitRoutine(call->event);
    return 0;
}

void testSessionEnd() {
    currentCase = "session end";
    CHECK(sessionEndOf(WM_QUERYENDSESSION, 0) == SessionEnd::asked);
    CHECK(sessionEndOf(WM_ENDSESSION, TRUE) == SessionEnd::ending);
    CHECK(sessionEndOf(WM_ENDSESSION, FALSE) == SessionEnd::none); // another program refused: nothing ends
    CHECK(sessionEndOf(WM_CLOSE, 0) == SessionEnd::none);

    // Not installed yet: the system's default handling.
    CHECK(consoleExitRoutine(CTRL_C_EVENT) == FALSE);
    CHECK(installConsoleExitHandler(countExitNotice, 60000));
    CHECK(consoleExitRoutine(CTRL_C_EVENT) == TRUE);
    CHECK(g_exitNotices == 1);
    CHECK(consoleExitRoutine(12345) == FALSE);

    // The console's close waits for the program's exit, which ends the process once the handler returns.
    ConsoleEventCall close{CTRL_CLOSE_EVENT};
    HANDLE thread = CreateThread(nullptr, 0, callConsoleRoutine, &close, 0, nullptr);
    CHECK(thread != nullptr);
    for (int i = 0; i < 6000 && g_exitNotices < 2; ++i)
        Sleep(10);
    CHECK(g_exitNotices == 2);
    CHECK(WaitForSingleObject(thread, 200) == WAIT_TIMEOUT);
    consoleExitDone();
    CHECK(WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0);
    CHECK(close.answer == TRUE);
    CloseHandle(thread);
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"/S")
        return runAsChild();
    if (argc >= 3 && std::wstring(argv[1]) == L"--echo-args")
        return echoArguments(argc, argv);
    if (argc == 2 && std::wstring(argv[1]) == L"--sleep") {
        Sleep(120000); // bounded, so a copy left by a failed run ends on its own
        return 0;
    }
    if (argc == 2 && std::wstring(argv[1]) == L"--print-and-leave-a-child")
        return printAndLeaveAChild();
    if (argc == 2 && (std::wstring(argv[1]) == L"--print" || std::wstring(argv[1]) == L"--print-lots"))
        return printOutput(std::wstring(argv[1]) == L"--print-lots");

    // Unbuffered, and each case named as it starts: a run that hangs shows where.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    registerWindowClass();
    const std::pair<const char *, void (*)()> cases[] = {
        {"FILETIME conversion", testFileTimeConversion},
        {"window title filter", testWindowTitleFilter},
        {"process list", testProcessList},
        {"auto start", testAutoStart},
        {"current user dword", testCurrentUserDword},
        {"foreground", testForeground},
        {"installer", testInstaller},
        {"hit test", testHitTest},
        {"command line", testCommandLine},
        {"code page", testCodePage},
        {"ping", testPing},
        {"same path", testSamePath},
        {"start program", testStartProgram},
        {"stop process", testStopProcess},
        {"leftover processes", testLeftovers},
        {"captured process", testCapturedProcess},
        {"engine folders", testEngineFolders},
        {"session end", testSessionEnd},
    };
    for (const auto &[name, run] : cases) {
        std::printf("-- %s\n", name);
        run();
    }
    std::printf("-- join checks\n");
    const JoinCheckCount joinChecks = runJoinCheckTests();
    checks += joinChecks.checks;
    failures += joinChecks.failures;

    std::printf("%d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
