#pragma once

#include "pages/placeholder_page.h"
#include "routes/placeholder_shell.h"
#include "routes/route_definition.h"

#include <functional>
#include <vector>

namespace kivo {

class AppServices;
struct ChatMessageContent;

// The route table's parts, one file per area, so areas grow without editing one shared file.
// Each area's routes sit inside the frame shell.

// The friends hub: its shell with the information tabs and the conversations.
RouteDefinition friendRoutes(AppServices &services);
// The games tab, the room list and the room detail page.
std::vector<RouteDefinition> gameRoutes(AppServices &services);
// A server's pages.
RouteDefinition channelRoutes(AppServices &services);
// The rented game servers.
RouteDefinition cloudServerRoutes(AppServices &services);

// Draws the room and server invitations of every chat.
std::function<QWidget *(const ChatMessageContent &, QWidget *)> chatInviteCards(AppServices &services);

// The screens of areas not built yet; each area replaces its builder.
PageBuilder placeholder(const QString &name, std::function<PlaceholderPage::Values(const RouteState &)> values = {});
ShellBuilder placeholderShell(const QString &name, PlaceholderShell::ValuesOf values = {});

} // namespace kivo
