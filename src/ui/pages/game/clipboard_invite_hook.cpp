#include "pages/game/clipboard_invite_hook.h"

#include "app/app_services.h"
#include "pages/game/widgets/game_invite_dialog.h"

namespace kivo {

ClipboardInviteHook::ClipboardInviteHook(AppServices &services, QWidget *window, QObject *parent)
    : QObject(parent), m_services(services), m_window(window) {
    m_listener = services.windows.addFocusListener([this] {
        // Signed out there is nobody to join, and the lookup would only be refused. A check still running
        // has the same clipboard: a second one would offer the same room twice.
        if (m_checking || !m_services.core.user.isLoggedIn())
            return;
        m_checking = true;
        m_tasks.start(check(this));
    });
}

ClipboardInviteHook::~ClipboardInviteHook() { m_services.windows.removeFocusListener(m_listener); }

QCoro::Task<void> ClipboardInviteHook::check(ClipboardInviteHook *self) {
    AppServices &services = self->m_services;
    GameInviteDialog::Context context{self->m_window,   GameRoomsApi(services.core.api),      &services.core.gameShare,
                                      &services.images, engineJoin(services.core.gameOnline), services.toaster};
    auto checking = GameInviteDialog::checkClipboardForInvite(std::move(context));
    co_await self->m_tasks.guard(std::move(checking));
    self->m_checking = false;
}

} // namespace kivo
