#include "win32_elevation.h"

#include "win32_ping.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

namespace kivo::platform::win32 {

bool isProcessElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD length = 0;
    const bool queried = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &length) != 0;
    CloseHandle(token);
    return queried && elevation.TokenIsElevated != 0;
}

std::wstring restartParameters(const std::vector<std::wstring> &arguments) {
    std::wstring parameters;
    for (const std::wstring &argument : arguments) {
        if (!parameters.empty())
            parameters += L' ';
        parameters += quoteArgument(argument);
    }
    return parameters;
}

bool launchElevated(const std::wstring &program, const std::vector<std::wstring> &arguments) {
    const std::wstring parameters = restartParameters(arguments);
    const HINSTANCE result = ShellExecuteW(nullptr, L"runas", program.c_str(),
                                           parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

} // namespace kivo::platform::win32
