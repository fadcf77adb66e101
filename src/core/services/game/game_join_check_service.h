#pragma once

#include "services/game/game_online_hooks.h"
#include "utils/task_scope.h"

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class GameOnlineService;

namespace platform {
class JoinEnvironment;
} // namespace platform

// The join's first two steps: administrator rights, with the prompt that restarts the client elevated,
// and the firewall, with the prompt that lets the room network in.
class GameJoinCheckService final : public GameJoinChecks {
public:
    // `quit` ends the client once the elevated copy has been launched; none: the application's exit(0).
    GameJoinCheckService(platform::JoinEnvironment &environment, GameOnlineService &engine,
                         std::function<void()> quit = {});

    bool isRunAsAdmin() override;
    void showAdminPrompt() override;
    QCoro::Task<bool> checkAndHandleFirewall() override;

    static QString adminTitle() { return QStringLiteral("权限不足"); }
    static QString adminContent();
    static QString firewallTitle() { return QStringLiteral("防火墙提示"); }
    static QString firewallContent();

private:
    QCoro::Task<void> askForAdmin();
    QCoro::Task<void> restartElevated();
    QCoro::Task<void> allowRoomNetwork();

    platform::JoinEnvironment &m_environment;
    GameOnlineService &m_engine;
    std::function<void()> m_quit;
    TaskScope m_tasks;
};

} // namespace kivo
