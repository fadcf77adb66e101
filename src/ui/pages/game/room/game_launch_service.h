#pragma once

#include "models/game/game_room_info.h"
#include "utils/task_scope.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace kivo {

class GamePathService;
class Toaster;

namespace platform {
class ProcessControl;
}

// Starts a room's game with the program and arguments stored for it, asking for them first when
// there are none. The program gets its arguments as a list, never through a command shell.
class GameLaunchService {
public:
    // `toasts`: where the path dialog it may open tells its outcome.
    GameLaunchService(GamePathService &paths, platform::ProcessControl &processes, Toaster &toasts)
        : m_paths(paths), m_processes(processes), m_toasts(toasts) {}

    // Completes once the program has ended, or the launch failed or was abandoned. Failures are shown
    // over `context` while it still exists.
    QCoro::Task<void> launchGame(GameRoomInfo room, QPointer<QWidget> context);
    // Runs launchGame as the service's own work, not awaited.
    void startLaunch(GameRoomInfo room, QPointer<QWidget> context);
    // Opens the game path dialog for the room's game over `context`, as the service's own work.
    void startPathSettings(GameRoomInfo room, QWidget *context);

private:
    GamePathService &m_paths;
    platform::ProcessControl &m_processes;
    Toaster &m_toasts;
    TaskScope m_tasks;
};

} // namespace kivo
