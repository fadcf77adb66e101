#include "platform/installer_runner.h"
#include "platform/win32/win32_installer.h"

#include <QDir>

namespace kivo::platform {

namespace {

class Win32InstallerRunner final : public InstallerRunner {
public:
    bool canVerify() const override { return true; }

    bool verify(const QString &installerPath, QString *error) override {
        std::wstring reason;
        const bool ok = win32::verifyInstaller(QDir::toNativeSeparators(installerPath).toStdWString(),
                                               win32::currentExecutablePath(), &reason);
        if (!ok && error)
            *error = QString::fromStdWString(reason);
        return ok;
    }

    bool runSilently(const QString &installerPath, QString *error) override {
        std::wstring reason;
        const bool ok = win32::runInstallerSilently(QDir::toNativeSeparators(installerPath).toStdWString(),
                                                    win32::currentExecutablePath(), &reason);
        if (!ok && error)
            *error = QString::fromStdWString(reason);
        return ok;
    }
};

} // namespace

InstallerRunner &InstallerRunner::system() {
    static Win32InstallerRunner runner;
    return runner;
}

} // namespace kivo::platform
