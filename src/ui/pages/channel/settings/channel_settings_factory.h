#pragma once

#include "pages/channel/channel_services.h"
#include "pages/channel/channel_settings_openers.h"

namespace kivo {

// The server pages' openers of the server, group and channel settings overlays.
ChannelSettingsOpeners makeChannelSettingsOpeners(const ChannelServices &services);

} // namespace kivo
