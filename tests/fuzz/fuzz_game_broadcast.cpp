// A LAN game's announcement datagram, as the room's relay reads it: the world it names becomes a chat line that
// must be a Delta document showing the world's name as it was announced.
#include "fuzz_support.h"
#include "services/game/game_broadcast_packet.h"
#include "utils/delta/delta_document.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = kivo::formatPacketData(kivo::fuzz::bytes(data, size));
    const auto games = kivo::gameBroadcastTable();
    for (auto game = games.cbegin(); game != games.cend(); ++game) {
        const auto world = kivo::parseGamePacket(game.key(), text, QStringLiteral("10.147.17.5"));
        if (!world)
            continue;
        const QString message = kivo::worldMessage(*world);
        const auto delta = kivo::DeltaDocument::fromJsonText(message);
        if (!delta || !delta->plainText().contains(world->worldName) || kivo::worldMessage(*world) != message)
            std::abort();
    }
    return 0;
}
