#pragma once

#include <string>
#include <vector>

namespace kivo::platform::win32 {

// The process token's elevation; false when it cannot be queried.
bool isProcessElevated();

// The parameters of a restart: each argument quoted so that the program's parser gives it back unchanged,
// separated by single blanks.
std::wstring restartParameters(const std::vector<std::wstring> &arguments);

// Starts `program` with `arguments` through the "runas" verb, which asks the user for the elevation.
// True only when it was launched (ShellExecuteW returned more than 32).
bool launchElevated(const std::wstring &program, const std::vector<std::wstring> &arguments);

} // namespace kivo::platform::win32
