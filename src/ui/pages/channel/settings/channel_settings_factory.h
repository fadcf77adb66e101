#pragma once

#include "pages/channel/channel_settings_openers.h"

namespace kivo {

class AppServices;

// The server pages' openers of the server, group and channel settings overlays.
ChannelSettingsOpeners makeChannelSettingsOpeners(AppServices &services);

} // namespace kivo
