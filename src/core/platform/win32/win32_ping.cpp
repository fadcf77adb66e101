#include "win32_ping.h"

#include "win32_error.h"

#include <windows.h>

namespace kivo::platform::win32 {

namespace {

// ping's output is a few hundred bytes; a roomy pipe means it never waits for the reader.
constexpr DWORD kPipeBytes = 64 * 1024;

void setError(std::wstring *error, const std::wstring &text) {
    if (error)
        *error = text;
}

std::wstring systemFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
        if (length == 0)
            return {};
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}

void closeHandle(void *&handle) {
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

} // namespace

std::wstring quoteArgument(const std::wstring &argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes only escape when a quote follows: double them there, and escape the quote itself.
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows, so trailing backslashes are doubled.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring commandLine(const std::wstring &program, const std::vector<std::wstring> &arguments) {
    // The program name ends at the next quote and knows no escapes; a path never holds a quote.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring &argument : arguments)
        line += L" " + quoteArgument(argument);
    return line;
}

std::wstring decodeCodePage(const std::string &bytes, unsigned codePage) {
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
    return text;
}

PingProcess::~PingProcess() {
    if (m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_process, 1);
    closeHandle(m_process);
    closeHandle(m_output);
}

bool PingProcess::start(const std::wstring &address, std::wstring *error) {
    if (m_process) {
        setError(error, L"ping already started");
        return false;
    }
    const std::wstring folder = systemFolder();
    if (folder.empty()) {
        setError(error, lastErrorText());
        return false;
    }
    const std::wstring program = folder + L"\\PING.EXE";
    std::wstring line = commandLine(program, {L"-n", L"1", L"-w", L"2000", address});

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, kPipeBytes)) {
        setError(error, lastErrorText());
        return false;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    // Only the pipe's write end is handed down, whatever else this process holds as inheritable.
    SIZE_T listBytes = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listBytes);
    std::vector<unsigned char> listBuffer(listBytes);
    auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBuffer.data());
    const bool listReady = InitializeProcThreadAttributeList(attributes, 1, 0, &listBytes) &&
                           UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &writeEnd,
                                                     sizeof writeEnd, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdOutput = writeEnd;
    startup.lpAttributeList = listReady ? attributes : nullptr;
    PROCESS_INFORMATION process{};
    const DWORD flags = CREATE_NO_WINDOW | (listReady ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const BOOL started = listReady && CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                                     nullptr, nullptr, &startup.StartupInfo, &process);
    const DWORD startError = started ? 0 : GetLastError();
    if (listReady)
        DeleteProcThreadAttributeList(attributes);
    // Closing this end here lets the read see the end of the output once ping has exited.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        setError(error, errorText(startError));
        return false;
    }
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_output = readEnd;
    return true;
}

bool PingProcess::wait(unsigned long milliseconds) {
    return m_process && WaitForSingleObject(m_process, milliseconds) == WAIT_OBJECT_0;
}

void PingProcess::kill() {
    if (m_process)
        TerminateProcess(m_process, 1);
}

unsigned long PingProcess::exitCode() const {
    DWORD code = 1;
    if (!m_process || !GetExitCodeProcess(m_process, &code) || code == STILL_ACTIVE)
        return 1;
    return code;
}

std::wstring PingProcess::readOutput() {
    std::string bytes;
    if (!m_output)
        return {};
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(m_output, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    closeHandle(m_output);
    return decodeCodePage(bytes, CP_OEMCP);
}

} // namespace kivo::platform::win32
