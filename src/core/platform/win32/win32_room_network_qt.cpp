#include "platform/room_network.h"

namespace kivo::platform {

RoomNetwork RoomNetwork::system() { return {QStringLiteral("10.1.53."), QStringLiteral("10.1.53.255"), QString()}; }

} // namespace kivo::platform
