#include "win32_error.h"

#include <windows.h>

#include <cwchar>

namespace kivo::platform::win32 {

std::wstring errorText(unsigned long code) {
    wchar_t *buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer) {
        text.assign(buffer, length);
        while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
            text.pop_back();
    }
    if (buffer)
        LocalFree(buffer);
    wchar_t codeText[16];
    std::swprintf(codeText, sizeof codeText / sizeof codeText[0], L"0x%08lX", code);
    return text.empty() ? std::wstring(codeText) : text + L" (" + codeText + L")";
}

std::wstring lastErrorText() { return errorText(GetLastError()); }

} // namespace kivo::platform::win32
