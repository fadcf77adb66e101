#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo::platform::win32 {

// The full path of the running executable.
std::wstring currentExecutablePath();

// The encoded subject name of the signer of a file whose Authenticode signature checks out against the
// system's trusted roots; nothing (with a reason) for an unsigned, tampered or untrusted file.
std::optional<std::vector<std::uint8_t>> trustedSignerName(const std::wstring &path, std::wstring *error);

// The installer is signed and trusted, and signed by the same publisher as `clientPath`.
bool verifyInstaller(const std::wstring &installerPath, const std::wstring &clientPath, std::wstring *error);

// The command line of the silent install: the quoted installer path and " /S".
std::wstring silentInstallCommandLine(const std::wstring &installerPath);

// The check that must pass before an installer runs; `verifyInstaller` unless a test replaces it.
using InstallerCheck = bool (*)(const std::wstring &installerPath, const std::wstring &clientPath, std::wstring *error);

// Checks the installer, then starts it with "/S" without waiting. The file stays locked against writes
// from before the check until the process has started, so what runs is what was checked.
bool runInstallerSilently(const std::wstring &installerPath, const std::wstring &clientPath, std::wstring *error,
                          InstallerCheck check = verifyInstaller);

} // namespace kivo::platform::win32
