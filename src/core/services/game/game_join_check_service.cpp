#include "services/game/game_join_check_service.h"

#include "platform/join_environment.h"
#include "services/game/game_online_service.h"

#include <QCoreApplication>
#include <QDebug>

namespace kivo {

GameJoinCheckService::GameJoinCheckService(platform::JoinEnvironment &environment, GameOnlineService &engine,
                                           std::function<void()> quit)
    : m_environment(environment), m_engine(engine), m_quit(std::move(quit)) {
    if (!m_quit)
        m_quit = [] { QCoreApplication::exit(0); };
}

QString GameJoinCheckService::adminContent() {
    return QStringLiteral("联机需要安装网络适配器，因此需要以管理员身份运行，确定以管理员身份运行吗？"
                          "（右键“柯沃开黑”，选择“以管理员身份运行”可以避免本提示）");
}

QString GameJoinCheckService::firewallContent() {
    return QStringLiteral("检测到Windows防火墙已开启，这会导致无法成功联机。是否允许房间网络通过防火墙？");
}

bool GameJoinCheckService::isRunAsAdmin() { return m_environment.isElevated(); }

void GameJoinCheckService::showAdminPrompt() { m_tasks.start(askForAdmin()); }

QCoro::Task<void> GameJoinCheckService::askForAdmin() {
    GameOnlineScreen *screen = m_engine.screen();
    if (!screen || !screen->isMounted())
        co_return;
    std::function<QCoro::Task<void>()> onConfirm = [this] { return restartElevated(); };
    auto asking = screen->askConfirm(adminTitle(), adminContent(), onConfirm);
    co_await m_tasks.guard(std::move(asking));
}

QCoro::Task<void> GameJoinCheckService::restartElevated() {
    // The server hears that the member left before the elevated copy asks it for a room to rejoin.
    auto leaving = m_engine.dispose();
    co_await m_tasks.guard(std::move(leaving));
    // A refused elevation leaves this copy running, out of the room.
    if (m_environment.restartElevated())
        m_quit();
    else
        qDebug().noquote() << "The elevated restart was not launched";
}

QCoro::Task<bool> GameJoinCheckService::checkAndHandleFirewall() {
    if (!m_environment.firewallBlocksRoomNetwork())
        co_return true;
    GameOnlineScreen *screen = m_engine.screen();
    if (!screen || !screen->isMounted())
        co_return true;
    // Declined: false, and the engine closes its overlay as it ends the join.
    std::function<QCoro::Task<void>()> onConfirm = [this] { return allowRoomNetwork(); };
    auto asking = screen->askConfirm(firewallTitle(), firewallContent(), onConfirm);
    co_return co_await m_tasks.guard(std::move(asking));
}

QCoro::Task<void> GameJoinCheckService::allowRoomNetwork() {
    auto allowing = m_environment.allowRoomNetwork();
    // The join goes on either way; a rule that could not be added shows up as a room that cannot be reached.
    if (!co_await m_tasks.guard(std::move(allowing)))
        qDebug().noquote() << "The firewall rule for the room network was not added";
}

} // namespace kivo
