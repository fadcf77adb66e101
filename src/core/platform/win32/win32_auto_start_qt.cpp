#include "platform/auto_start.h"
#include "platform/win32/win32_autostart.h"

#include <QDir>

namespace kivo::platform {

namespace {

class Win32AutoStart final : public AutoStart {
public:
    bool setEnabled(bool enabled, const QString &programPath) override {
        if (!enabled)
            return win32::disableAutoStart(win32::autoStartValueName);
        return win32::enableAutoStart(win32::autoStartValueName, QDir::toNativeSeparators(programPath).toStdWString());
    }
    bool isEnabled() override { return win32::isAutoStartEnabled(win32::autoStartValueName); }
};

} // namespace

AutoStart &AutoStart::system() {
    static Win32AutoStart autoStart;
    return autoStart;
}

} // namespace kivo::platform
