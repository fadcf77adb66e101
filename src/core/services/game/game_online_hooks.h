#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

// What the play engine shows on screen; the UI connects it at start-up.
class GameOnlineScreen {
public:
    enum class NoticeIcon { warning, star };
    virtual ~GameOnlineScreen() = default;
    // The main window is there to show the overlay and the notices on.
    virtual bool isMounted() const = 0;
    // Opens the progress overlay over the window (its texts come from GameLoadingState).
    virtual void openLoading() = 0;
    // Closes the overlay that openLoading opened, when it is still open.
    virtual void closeLoading() = 0;
    // A notice with a confirm button only. `action` (may be empty) runs when it is confirmed, and also
    // when it is closed any other way.
    virtual void showNotice(QString title, QString content, NoticeIcon icon,
                            std::function<QCoro::Task<void>()> action) = 0;
    // A question with a cancel button. `onConfirm` runs when it is confirmed, the question showing itself
    // busy meanwhile; true once it has run, false when the question was cancelled or closed any other way.
    virtual QCoro::Task<bool> askConfirm(QString title, QString content, std::function<QCoro::Task<void>()> onConfirm) {
        Q_UNUSED(title)
        Q_UNUSED(content)
        Q_UNUSED(onConfirm)
        co_return false;
    }
};

// The LAN-announcement relay; this base relays nothing.
class GameBroadcastForwarding {
public:
    virtual ~GameBroadcastForwarding() = default;
    virtual QCoro::Task<void> startBroadcastForwarding(QString virtualIp, QString gameId, QString gameRoomId) {
        Q_UNUSED(virtualIp)
        Q_UNUSED(gameId)
        Q_UNUSED(gameRoomId)
        co_return;
    }
    virtual QCoro::Task<void> stopBroadcastForwarding() { co_return; }
};

// The elevation check and the firewall step; this base passes both (elevated, firewall off).
class GameJoinChecks {
public:
    virtual ~GameJoinChecks() = default;
    virtual bool isRunAsAdmin() { return true; }
    // Opens the administrator prompt without waiting for it.
    virtual void showAdminPrompt() {}
    // true: go on with the join; false: the user declined (the overlay has been closed).
    virtual QCoro::Task<bool> checkAndHandleFirewall() { co_return true; }
};

} // namespace kivo
