#include "platform/engine_programs.h"
#include "platform/join_environment.h"
#include "platform/win32/win32_elevation.h"
#include "platform/win32/win32_engine_programs.h"
#include "platform/win32/win32_firewall.h"
#include "platform/win32/win32_installer.h"
#include "platform/win32/win32_ping.h"

#include <QCoreApplication>
#include <QStringList>
#include <string>
#include <vector>

namespace kivo::platform {

namespace {

// netsh ends within seconds; a hung one must not hold the join for ever.
constexpr int kNetshLimitMs = 30000;

class Win32JoinEnvironment final : public JoinEnvironment {
public:
    bool isElevated() override { return win32::isProcessElevated(); }

    bool restartElevated() override {
        std::vector<std::wstring> arguments;
        const QStringList all = QCoreApplication::arguments();
        for (qsizetype i = 1; i < all.size(); ++i)
            arguments.push_back(all.at(i).toStdWString());
        return win32::launchElevated(win32::currentExecutablePath(), arguments);
    }

    bool firewallBlocksRoomNetwork() override {
        return win32::firewallBlocks(HKEY_LOCAL_MACHINE, win32::firewallPolicyKey, win32::roomRuleName);
    }

    QCoro::Task<bool> allowRoomNetwork() override {
        const QString netsh = QString::fromStdWString(win32::joinPath(win32::systemFolder(), L"netsh.exe"));
        QStringList arguments;
        for (const std::wstring &argument : win32::allowRuleArguments(win32::roomRuleName, win32::roomSubnet))
            arguments.append(QString::fromStdWString(argument));
        auto running = ProcessControl::system().run(netsh, arguments, kNetshLimitMs);
        const ProgramOutcome outcome = co_await running;
        co_return outcome.started &&outcome.exitCode == 0;
    }
};

} // namespace

JoinEnvironment &JoinEnvironment::system() {
    static Win32JoinEnvironment environment;
    return environment;
}

} // namespace kivo::platform
