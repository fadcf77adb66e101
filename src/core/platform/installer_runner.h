#pragma once

#include <QString>

namespace kivo::platform {

// Runs a downloaded installer silently ("/S"), only after its signature checks out.
class InstallerRunner {
public:
    virtual ~InstallerRunner() = default;
    // False where the system offers no signature check (Linux): the installer is then never run.
    virtual bool canVerify() const = 0;
    // The installer is signed and its signer matches the running client's signer.
    virtual bool verify(const QString &installerPath, QString *error) = 0;
    // Verifies, then starts the installer with "/S". Returns false (with a reason) when it did not start.
    virtual bool runSilently(const QString &installerPath, QString *error) = 0;

    static InstallerRunner &system();
};

} // namespace kivo::platform
