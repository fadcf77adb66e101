#include "win32_processes.h"

#include "win32_error.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <algorithm>
#include <cwchar>

namespace kivo::platform::win32 {

namespace {

constexpr std::int64_t unixEpochAsFileTimeMicros = 11644473600000000LL;

struct TitleCollection {
    std::unordered_map<std::uint32_t, std::vector<std::wstring>> titles;
};

BOOL CALLBACK collectTitle(HWND window, LPARAM context) {
    auto *collection = reinterpret_cast<TitleCollection *>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t buffer[260] = {};
    const int length = GetWindowTextW(window, buffer, 260);
    const std::wstring title(buffer, static_cast<std::size_t>(std::max(length, 0)));
    if (!isReportedWindowTitle(title))
        return TRUE;
    auto &list = collection->titles[pid];
    if (std::find(list.begin(), list.end(), title) == list.end())
        list.push_back(title);
    return TRUE;
}

std::optional<std::int64_t> processStartMicros(DWORD pid, std::vector<std::wstring> &problems) {
    // The least access that GetProcessTimes needs, so more processes can be read.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return std::nullopt;
    FILETIME creation{}, exit{}, kernel{}, user{};
    std::optional<std::int64_t> start;
    if (GetProcessTimes(process, &creation, &exit, &kernel, &user))
        start = fileTimeToUnixMicros(creation.dwHighDateTime, creation.dwLowDateTime);
    else
        problems.push_back(L"获取进程时间失败: " + lastErrorText());
    CloseHandle(process);
    return start;
}

} // namespace

std::int64_t fileTimeToUnixMicros(std::uint32_t highPart, std::uint32_t lowPart) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(highPart) << 32) | lowPart;
    return static_cast<std::int64_t>(ticks / 10) - unixEpochAsFileTimeMicros;
}

bool isReportedWindowTitle(const std::wstring &title) {
    if (title.empty() || title == L"Default IME" || title == L"MSCTFIME UI")
        return false;
    return !title.starts_with(L"IME") && !title.starts_with(L"Microsoft");
}

std::unordered_map<std::uint32_t, std::vector<std::wstring>> windowTitlesByProcess(std::wstring *problem) {
    TitleCollection collection;
    if (!EnumWindows(collectTitle, reinterpret_cast<LPARAM>(&collection))) {
        if (problem)
            *problem = L"枚举窗口失败: " + lastErrorText();
        return {};
    }
    return std::move(collection.titles);
}

ProcessSnapshot listProcesses() {
    ProcessSnapshot snapshot;
    HANDLE handle = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (handle == INVALID_HANDLE_VALUE) {
        snapshot.problems.push_back(L"CreateToolhelp32Snapshot: " + lastErrorText());
        return snapshot;
    }
    // One pass over the windows serves every process.
    std::wstring titleProblem;
    auto titles = windowTitlesByProcess(&titleProblem);
    if (!titleProblem.empty())
        snapshot.problems.push_back(titleProblem);

    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(handle, &entry); more; more = Process32NextW(handle, &entry)) {
        ProcessEntry process;
        process.pid = entry.th32ProcessID;
        process.name.assign(entry.szExeFile, wcsnlen(entry.szExeFile, MAX_PATH));
        if (auto found = titles.find(process.pid); found != titles.end())
            process.windowTitles = found->second;
        process.startMicros = processStartMicros(entry.th32ProcessID, snapshot.problems);
        snapshot.processes.push_back(std::move(process));
    }
    CloseHandle(handle);
    return snapshot;
}

} // namespace kivo::platform::win32
