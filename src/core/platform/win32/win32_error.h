#pragma once

#include <string>

namespace kivo::platform::win32 {

// The system's text for a Win32 error code, with the code itself so unknown codes still say something.
std::wstring errorText(unsigned long code);

// The system's text for GetLastError().
std::wstring lastErrorText();

} // namespace kivo::platform::win32
