#include "win32_engine_programs.h"

#include "win32_error.h"
#include "win32_ping.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>

namespace kivo::platform::win32 {

namespace {

// The node's answers are a few lines; pipes are drained while it runs anyway.
constexpr DWORD kPipeBytes = 64 * 1024;

void setError(std::wstring *error, const std::wstring &text) {
    if (error)
        *error = text;
}

void closeHandle(void *&handle) {
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

// The path as Windows resolves it: absolute, backslashes, long names where the file exists.
std::wstring normalisedPath(const std::wstring &path) {
    if (path.empty())
        return {};
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    std::wstring longName(MAX_PATH, L'\0');
    DWORD longLength = GetLongPathNameW(full.c_str(), longName.data(), static_cast<DWORD>(longName.size()));
    if (longLength >= longName.size()) {
        longName.resize(longLength);
        longLength = GetLongPathNameW(full.c_str(), longName.data(), static_cast<DWORD>(longName.size()));
    }
    if (longLength == 0 || longLength >= longName.size())
        return full;
    longName.resize(longLength);
    return longName;
}

void appendAvailable(void *pipe, std::string &bytes) {
    if (!pipe)
        return;
    DWORD available = 0;
    char buffer[4096];
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD read = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0)
            return;
        bytes.append(buffer, read);
    }
}

// Once the program ended, what it wrote is already in the pipe: take that and close. A blocking read to the pipe's
// end would wait for every other holder of the write end, such as a program it started or its console host.
void takeRest(void *&pipe, std::string &bytes, bool ended) {
    appendAvailable(pipe, bytes);
    if (ended)
        closeHandle(pipe);
}

bool hasDriverExtension(const std::wstring &name) {
    const auto dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos)
        return false;
    std::wstring extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return extension == L".cat" || extension == L".inf" || extension == L".sys";
}

} // namespace

std::optional<std::uint32_t> startProgram(const std::wstring &program, const std::vector<std::wstring> &arguments,
                                          const std::wstring &workingFolder, std::wstring *error) {
    std::wstring line = commandLine(program, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handles inherited: the program outlives the client and must not hold its files or pipes.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process)) {
        setError(error, lastErrorText());
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<std::uint32_t>(process.dwProcessId);
}

bool isRunning(std::uint32_t pid) {
    if (pid == 0)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // it exists, only not for us
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

std::optional<std::wstring> executablePathOf(std::uint32_t pid) {
    if (pid == 0)
        return std::nullopt;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return std::nullopt;
    std::wstring path(MAX_PATH, L'\0');
    std::optional<std::wstring> result;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD length = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
            path.resize(length);
            result = path;
            break;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        path.resize(path.size() * 4);
    }
    CloseHandle(process);
    return result;
}

bool samePath(const std::wstring &left, const std::wstring &right) {
    if (left.empty() || right.empty())
        return false;
    const std::wstring a = normalisedPath(left);
    const std::wstring b = normalisedPath(right);
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

StopResult stopProcess(std::uint32_t pid, const std::wstring &program, std::wstring *error, unsigned long waitMs) {
    if (pid == 0 || program.empty()) {
        setError(error, L"no process or program given");
        return StopResult::refused;
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    if (!process) {
        const DWORD code = GetLastError();
        if (code == ERROR_INVALID_PARAMETER)
            return StopResult::alreadyGone;
        setError(error, errorText(code));
        return StopResult::failed;
    }
    StopResult result = StopResult::failed;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
        result = StopResult::alreadyGone;
    } else {
        // Checked on the open handle, so the PID cannot change hands between the check and the stop.
        std::wstring path(32768, L'\0');
        DWORD length = static_cast<DWORD>(path.size());
        if (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
            setError(error, lastErrorText());
        } else if (path.resize(length); !samePath(path, program)) {
            setError(error, L"process " + std::to_wstring(pid) + L" runs " + path);
            result = StopResult::refused;
        } else if (!TerminateProcess(process, 1)) {
            const DWORD code = GetLastError();
            if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
                result = StopResult::alreadyGone;
            else
                setError(error, errorText(code));
        } else {
            WaitForSingleObject(process, waitMs);
            result = StopResult::stopped;
        }
    }
    CloseHandle(process);
    return result;
}

std::vector<std::uint32_t> processesOf(const std::wstring &program) {
    std::vector<std::uint32_t> pids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return pids;
    const std::wstring target = normalisedPath(program);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // The full path, not the image name: another program of the same name is not the client's.
        const auto path = executablePathOf(entry.th32ProcessID);
        if (path && samePath(*path, target))
            pids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return pids;
}

CapturedProcess::~CapturedProcess() {
    if (m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_process, 1);
    closeHandle(m_process);
    closeHandle(m_output);
    closeHandle(m_error);
}

bool CapturedProcess::start(const std::wstring &program, const std::vector<std::wstring> &arguments,
                            const std::wstring &workingFolder, std::wstring *error) {
    if (m_process) {
        setError(error, L"already started");
        return false;
    }
    std::wstring line = commandLine(program, arguments);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inheritable, kPipeBytes)) {
        setError(error, lastErrorText());
        return false;
    }
    if (!CreatePipe(&errRead, &errWrite, &inheritable, kPipeBytes)) {
        setError(error, lastErrorText());
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return false;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    // Only the two write ends are handed down, whatever else this process holds as inheritable.
    HANDLE handed[2] = {outWrite, errWrite};
    SIZE_T listBytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<unsigned char> listBuffer(listBytes);
    auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBuffer.data());
    const bool listReady = InitializeProcThreadAttributeList(attributes, 1, 0, &listBytes) &&
                           UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed,
                                                     sizeof handed, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdOutput = outWrite;
    startup.StartupInfo.hStdError = errWrite;
    startup.lpAttributeList = listReady ? attributes : nullptr;
    PROCESS_INFORMATION process{};
    const DWORD flags = CREATE_NO_WINDOW | (listReady ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const BOOL started = listReady && CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                                     nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(),
                                                     &startup.StartupInfo, &process);
    const DWORD startError = started ? 0 : GetLastError();
    if (listReady)
        DeleteProcThreadAttributeList(attributes);
    // Closing these ends here lets the reads see the end once the program has exited.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        setError(error, errorText(startError));
        return false;
    }
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_output = outRead;
    m_error = errRead;
    return true;
}

void CapturedProcess::drain() {
    appendAvailable(m_output, m_outputBytes);
    appendAvailable(m_error, m_errorBytes);
}

bool CapturedProcess::wait(unsigned long milliseconds) {
    return m_process && WaitForSingleObject(m_process, milliseconds) == WAIT_OBJECT_0;
}

void CapturedProcess::kill() {
    if (m_process)
        TerminateProcess(m_process, 1);
}

unsigned long CapturedProcess::exitCode() const {
    DWORD code = 1;
    if (!m_process || !GetExitCodeProcess(m_process, &code) || code == STILL_ACTIVE)
        return 1;
    return code;
}

std::wstring CapturedProcess::output() {
    takeRest(m_output, m_outputBytes, wait(0));
    return decodeCodePage(m_outputBytes, CP_OEMCP);
}

std::wstring CapturedProcess::errorOutput() {
    takeRest(m_error, m_errorBytes, wait(0));
    return decodeCodePage(m_errorBytes, CP_OEMCP);
}

std::wstring joinPath(const std::wstring &folder, const std::wstring &name) {
    if (folder.empty())
        return name;
    if (folder.back() == L'\\' || folder.back() == L'/')
        return folder + name;
    return folder + L"\\" + name;
}

std::wstring folderOf(const std::wstring &path) {
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring programDataFolder() {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, KF_FLAG_DEFAULT, nullptr, &path)) && path)
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

EngineFolders engineFolders(const std::wstring &executablePath, const std::wstring &programData) {
    EngineFolders folders;
    // Beside the executable, never the working folder: a program planted there must not run.
    folders.assetFolder = joinPath(joinPath(folderOf(executablePath), L"assets"), L"zerotier");
    folders.nodeProgram = joinPath(folders.assetFolder, L"kivo-network_x64.exe");
    folders.relayProgram = joinPath(folders.assetFolder, L"WinIPBroadcast.exe");
    if (!programData.empty())
        folders.dataFolder = joinPath(joinPath(programData, L"Kivo"), L"network");
    return folders;
}

std::vector<std::wstring> driverFilesIn(const std::wstring &folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(joinPath(folder, L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && hasDriverExtension(found.cFileName))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kivo::platform::win32
