#include "win32_ping.h"

#include "win32_error.h"

#include <windows.h>

namespace kivo::platform::win32 {

namespace {

void setError(std::wstring *error, const std::wstring &text) {
    if (error)
        *error = text;
}

} // namespace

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

bool PingProcess::start(const std::wstring &address, std::wstring *error) {
    const std::wstring folder = systemFolder();
    if (folder.empty()) {
        setError(error, lastErrorText());
        return false;
    }
    return m_process.start(folder + L"\\PING.EXE", {L"-n", L"1", L"-w", L"2000", address}, {}, error);
}

} // namespace kivo::platform::win32
