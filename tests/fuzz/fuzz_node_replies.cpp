// The network node's local API replies and the server's node record, as a room join reads them. The first byte
// picks the reader; the rest is the reply body. A reader may refuse a reply (it throws); nothing else.
#include "fuzz_support.h"
#include "services/game/node_local_replies.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray body = kivo::fuzz::bytes(data + 1, size - 1);
    kivo::fuzz::tolerate([&] {
        switch (data[0] % 4) {
        case 0: {
            const QJsonArray joined = kivo::readNodeNetworks(body);
            for (const QJsonValue &network : joined)
                (void)network.toObject().value(QStringLiteral("nwid"));
            (void)kivo::readVirtualIp(joined);
            break;
        }
        case 1:
            (void)kivo::readNodeAddress(body);
            break;
        case 2:
            (void)kivo::readDirectPath(body, QStringLiteral("8056c2e21c"));
            break;
        case 3: {
            const QJsonDocument node = QJsonDocument::fromJson(body);
            const auto configuration =
                kivo::readNodeConfiguration(node.isArray() ? QJsonValue(node.array()) : QJsonValue(node.object()));
            if (configuration.localConf)
                (void)QJsonDocument(*configuration.localConf).toJson(QJsonDocument::Compact);
            break;
        }
        }
    });
    return 0;
}
