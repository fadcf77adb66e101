#include "platform/installer_runner.h"

namespace kivo::platform {

namespace {

// Linux has no signature check for the Windows installer, so a downloaded installer is never run here.
class LinuxInstallerRunner final : public InstallerRunner {
public:
    bool canVerify() const override { return false; }
    bool verify(const QString &, QString *error) override {
        if (error)
            *error = QStringLiteral("当前系统无法校验安装包签名");
        return false;
    }
    bool runSilently(const QString &, QString *error) override {
        if (error)
            *error = QStringLiteral("当前系统不支持安装更新");
        return false;
    }
};

} // namespace

InstallerRunner &InstallerRunner::system() {
    static LinuxInstallerRunner runner;
    return runner;
}

} // namespace kivo::platform
