#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/channel/channel_invite_info.h"
#include "utils/task_scope.h"

#include <functional>

namespace kivo {

class ApiService;
class AppButton;
class ImageLoader;
class Navigator;
class TextButton;

// Asks the member whether to join a server whose invitation the web site handed over. A click
// outside does not close it; accepting joins, reloads the member's servers and opens the server.
class ChannelInviteDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ImageLoader *images = nullptr;
        std::function<QCoro::Task<void>()> afterJoin; // reloads the member's servers
        Navigator &navigator;                         // opens the joined server
    };

    ChannelInviteDialog(QWidget *context, Services services, ChannelInviteInfo info);

    const ChannelInviteInfo &info() const { return m_info; }
    AppButton *acceptButton() const { return m_accept; }
    TextButton *declineButton() const { return m_decline; }
    bool isBusy() const { return m_busy; }

    void accept();

private:
    QCoro::Task<void> join();
    void setBusy(bool busy);

    Services m_services;
    ChannelInviteInfo m_info;
    AppButton *m_accept = nullptr;
    TextButton *m_decline = nullptr;
    bool m_busy = false;
    TaskScope m_tasks;
};

} // namespace kivo
