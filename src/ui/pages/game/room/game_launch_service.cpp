#include "pages/game/room/game_launch_service.h"

#include "dialogs/confirm_dialog.h"
#include "pages/game/room/game_path_dialog.h"
#include "platform/engine_programs.h"
#include "services/game/game_path_service.h"
#include "theme/theme_helper.h"

#include <limits>

namespace kivo {

namespace {
// A game runs as long as the member plays.
constexpr int kNoLimitMs = std::numeric_limits<int>::max();

void showLaunchFailure(QWidget *context, const QString &reason) {
    ConfirmDialogOptions options;
    options.icon = QStringLiteral("error");
    options.iconColor = ThemeHelper::errorColor();
    options.showCancel = false;
    showConfirmDialog(context, QStringLiteral("错误"), QStringLiteral("启动游戏失败：") + reason, std::move(options));
}

// The path dialog's answer is the dialog's own business here.
QCoro::Task<void> discard(QCoro::Task<std::optional<bool>> task) { co_await task; }
} // namespace

QCoro::Task<void> GameLaunchService::launchGame(GameRoomInfo room, QPointer<QWidget> context) {
    std::optional<GamePathSettings> settings = m_paths.getGamePathSettings(room.gameId);
    if (!settings) {
        auto asking = showGamePathDialog(context, room, &m_paths, &m_toasts);
        const std::optional<bool> saved = co_await m_tasks.guard(std::move(asking));
        if (saved != true)
            co_return;
        settings = m_paths.getGamePathSettings(room.gameId);
        if (!settings)
            co_return;
    }
    auto running = m_processes.run(settings->exePath, GamePathService::splitArguments(settings->args), kNoLimitMs);
    const platform::ProgramOutcome outcome = co_await m_tasks.guard(std::move(running));
    if (!context)
        co_return;
    if (!outcome.started)
        showLaunchFailure(context, outcome.error);
    else if (outcome.exitCode != 0 && !outcome.error.trimmed().isEmpty())
        showLaunchFailure(context, outcome.error);
}

void GameLaunchService::startLaunch(GameRoomInfo room, QPointer<QWidget> context) {
    m_tasks.start(launchGame(std::move(room), std::move(context)));
}

void GameLaunchService::startPathSettings(GameRoomInfo room, QWidget *context) {
    m_tasks.start(discard(showGamePathDialog(context, std::move(room), &m_paths, &m_toasts)));
}

} // namespace kivo
