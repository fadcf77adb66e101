#include "app/app_services.h"
#include "pages/chat/widgets/message_type/invite_card_services.h"
#include "routes/area_routes.h"
#include "services/game/room_join.h"

namespace kivo {

std::function<QWidget *(const ChatMessageContent &, QWidget *)> chatInviteCards(AppServices &services,
                                                                                Navigator &navigator) {
    CoreServices &core = services.core;
    return inviteCardBuilder({&core.api, &services.images, [&core] { return core.channels.loadChannels(); },
                              engineJoin(core.gameOnline), services.toaster, navigator});
}

} // namespace kivo
