// One text frame of the app-wide WebSocket.
#include "fuzz_support.h"
#include "services/websocket_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto frame = kivo::fuzz::jsonObject(QString::fromUtf8(kivo::fuzz::bytes(data, size)).toUtf8());
    if (!frame)
        return 0;
    kivo::fuzz::tolerate([&] {
        const auto message = kivo::WebSocketMessage::fromJson(*frame);
        (void)message.toJson();
        (void)message.toString();
    });
    return 0;
}
