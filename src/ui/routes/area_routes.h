#pragma once

#include "cloud_server/cloud_server_services.h"
#include "cloud_server/purchase/purchase_services.h"
#include "cloud_server/server_manage/server_manage_services.h"
#include "frame/frame_services.h"
#include "pages/channel/channel_services.h"
#include "pages/friend/friend_services.h"
#include "pages/game/game_services.h"
#include "pages/login_page/login_services.h"
#include "pages/placeholder_page.h"
#include "pages/store/store_services.h"
#include "routes/placeholder_shell.h"
#include "routes/route_definition.h"

#include <functional>
#include <vector>

namespace kivo {

class AppServices;
class Navigator;
struct ChatMessageContent;

// The route table's parts, one file per area, so areas grow without editing one shared file.
// Each area's routes sit inside the frame shell.

// Each area's services: what its pages may use, built where its routes are made from the app's services
// and the router that shows them. A page takes its area's services, or the few references it needs
// from them, never a global.
FriendServices friendServices(AppServices &services, Navigator &navigator);
ChannelServices channelServices(AppServices &services, Navigator &navigator);
GameServices gameServices(AppServices &services, Navigator &navigator);
StoreServices storeServices(AppServices &services, Navigator &navigator);
ServerManageServices serverManageServices(AppServices &services, Navigator &navigator);
CloudServerServices cloudServerServices(AppServices &services, Navigator &navigator);
FrameServices frameServices(AppServices &services, Navigator &navigator);
LoginServices loginServices(AppServices &services, Navigator &navigator);
PurchaseServices purchaseServices(AppServices &services, Navigator &navigator);

// The friends hub: its shell with the information tabs and the conversations.
RouteDefinition friendRoutes(AppServices &services);
// The games tab, the room list and the room detail page.
std::vector<RouteDefinition> gameRoutes(AppServices &services);
// A server's pages.
RouteDefinition channelRoutes(AppServices &services);
// The rented game servers.
RouteDefinition cloudServerRoutes(AppServices &services);

// Draws the room and server invitations of every chat.
std::function<QWidget *(const ChatMessageContent &, QWidget *)> chatInviteCards(AppServices &services,
                                                                                Navigator &navigator);

// The screens of areas not built yet; each area replaces its builder.
PageBuilder placeholder(const QString &name, std::function<PlaceholderPage::Values(const RouteState &)> values = {});
ShellBuilder placeholderShell(const QString &name, PlaceholderShell::ValuesOf values = {});

} // namespace kivo
