#include "services/clipboard_invite_hook.h"

#include "app/app_services.h"
#include "utils/start_detached.h"
#include "widgets/game/game_invite_dialog.h"

namespace kivo {

ClipboardInviteHook::ClipboardInviteHook(AppServices &services, QWidget *window, QObject *parent)
    : QObject(parent), m_services(services), m_window(window) {
    m_listener = services.windows.addFocusListener([this] {
        GameInviteDialog::Context context{m_window, GameRoomsApi(m_services.core.api), &m_services.core.gameShare,
                                          &m_services.images, engineJoin(m_services.core.gameOnline)};
        startDetached(GameInviteDialog::checkClipboardForInvite(std::move(context)));
    });
}

ClipboardInviteHook::~ClipboardInviteHook() { m_services.windows.removeFocusListener(m_listener); }

} // namespace kivo
