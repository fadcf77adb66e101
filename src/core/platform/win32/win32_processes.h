#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kivo::platform::win32 {

struct ProcessEntry {
    std::uint32_t pid = 0;
    std::wstring name;                       // executable file name
    std::vector<std::wstring> windowTitles;  // no duplicates, in the order found
    std::optional<std::int64_t> startMicros; // microseconds since 1970-01-01 UTC; nothing when unreadable
};

struct ProcessSnapshot {
    std::vector<ProcessEntry> processes;
    std::vector<std::wstring> problems; // for the debug output
};

// A FILETIME (100 ns units since 1601-01-01 UTC) as microseconds since 1970-01-01 UTC.
std::int64_t fileTimeToUnixMicros(std::uint32_t highPart, std::uint32_t lowPart);

// Whether a window title is reported: not empty, not an input-method or system helper window.
bool isReportedWindowTitle(const std::wstring &title);

// Titles of all top-level windows (hidden ones included), grouped by owning process.
std::unordered_map<std::uint32_t, std::vector<std::wstring>> windowTitlesByProcess(std::wstring *problem = nullptr);

// The running processes from a Toolhelp snapshot, with window titles and start times.
ProcessSnapshot listProcesses();

} // namespace kivo::platform::win32
