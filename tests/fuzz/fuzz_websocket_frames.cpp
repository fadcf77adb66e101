// The frames a WebSocket server sends, cut into pieces as TCP might deliver them.
#include "fuzz_support.h"
#include "services/websocket_frame_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the piece size; a small bound lets inputs reach it.
    const qsizetype piece = qsizetype(data[0] % 16) + 1;
    const QByteArray stream = kivo::fuzz::bytes(data + 1, size - 1);
    kivo::WebSocketFrameReader reader(4096);
    quint64 delivered = 0;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        for (const auto &message : reader.read(stream.mid(at, piece))) {
            // A text message's UTF-16 units never outnumber its bytes.
            const auto size = quint64(message.kind == kivo::WebSocketFrameReader::Kind::Text ? message.text.size()
                                                                                             : message.payload.size());
            if (size > 4096)
                __builtin_trap();
            delivered += size;
        }
    }
    if (delivered > quint64(stream.size()))
        __builtin_trap();
    return 0;
}
