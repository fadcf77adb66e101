#include "platform/installer_runner.h"
#include "platform/win32/win32_installer.h"

#include <QDir>

namespace kivo::platform {

namespace {

// Runs one step of the Win32 layer against the running client's signer and hands its reason on.
bool checkedStep(bool (*step)(const std::wstring &, const std::wstring &, std::wstring *), const QString &installerPath,
                 QString *error) {
    std::wstring reason;
    const bool ok =
        step(QDir::toNativeSeparators(installerPath).toStdWString(), win32::currentExecutablePath(), &reason);
    if (!ok && error)
        *error = QString::fromStdWString(reason);
    return ok;
}

bool startSilently(const std::wstring &installer, const std::wstring &client, std::wstring *reason) {
    return win32::runInstallerSilently(installer, client, reason);
}

class Win32InstallerRunner final : public InstallerRunner {
public:
    bool canVerify() const override { return true; }
    bool verify(const QString &installerPath, QString *error) override {
        return checkedStep(win32::verifyInstaller, installerPath, error);
    }
    bool runSilently(const QString &installerPath, QString *error) override {
        return checkedStep(startSilently, installerPath, error);
    }
};

} // namespace

InstallerRunner &InstallerRunner::system() {
    static Win32InstallerRunner runner;
    return runner;
}

} // namespace kivo::platform
