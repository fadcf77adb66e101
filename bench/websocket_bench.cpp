// App-wide WebSocket transport benchmark, over loopback against a hand-written server: the time per
// pushed message (1 KB JSON), the time to take in one message at the 16 MiB bound, and the resident
// memory while a server pushes a 100 MB frame, which is refused on its header.
#include "raw_websocket_server.h"
#include "resident_memory.h"

#include "services/websocket_connection.h"
#include "spin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <cstdio>
#include <functional>

using namespace kivo;

namespace {

constexpr int kMessages = 20000;
constexpr int kBatch = 100;
const QByteArray kPush = QByteArray(R"({"type":"chat_new_msg","body":{"text":")") + QByteArray(980, 'x') + "\"}}";

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    test::RawWebSocketServer server;
    if (!server.listen())
        return 1;
    WebSocketConnection connection;
    qint64 received = 0;
    qint64 bytes = 0;
    QObject::connect(&connection, &WebSocketConnection::textMessageReceived, [&](const QString &text) {
        ++received;
        bytes += text.size();
    });
    connection.open(QUrl(server.wsUrl()), "bench-token/+=");
    if (!spin([&] { return connection.state() == WebSocketConnection::State::Open; }, 30000)) {
        std::printf("the connection did not open\n");
        return 1;
    }

    const QByteArray frame = test::RawWebSocketServer::frame(1, kPush);
    QByteArray batch;
    for (int i = 0; i < kBatch; ++i)
        batch += frame;
    QElapsedTimer timer;
    timer.start();
    for (int sent = 0; sent < kMessages; sent += kBatch) {
        server.send(batch);
        if (!spin([&] { return received >= sent + kBatch; }, 30000)) {
            std::printf("pushes stalled at %lld\n", static_cast<long long>(received));
            return 1;
        }
    }
    std::printf("pushes: %d messages of %lld bytes, %.2f us per message\n", kMessages,
                static_cast<long long>(kPush.size()), double(timer.nsecsElapsed()) / 1000.0 / kMessages);

    const QByteArray atBound(qsizetype(WebSocketConnection::kDefaultMaxIncomingBytes), 'y');
    const QByteArray boundFrame = test::RawWebSocketServer::frame(1, atBound);
    const double beforeBound = residentMb();
    timer.restart();
    server.send(boundFrame);
    const qint64 target = received + 1;
    if (!spin([&] { return received >= target; }, 30000)) {
        std::printf("the message at the bound did not arrive\n");
        return 1;
    }
    std::printf("one message at the bound (16 MiB): %.1f ms, resident %.1f MB -> %.1f MB\n",
                double(timer.nsecsElapsed()) / 1e6, beforeBound, residentMb());

    // 100 MB announced and sent in 1 MB pieces; the client refuses the header and drops the rest.
    const qint64 huge = 100LL * 1000 * 1000;
    QByteArray header("\x82\x7f", 2);
    for (int shift = 56; shift >= 0; shift -= 8)
        header.append(char((quint64(huge) >> shift) & 0xFF));
    const double before = residentMb();
    server.send(header);
    const QByteArray piece(1000 * 1000, 'z');
    for (int i = 0; i < 100 && server.isClientConnected(); ++i) {
        server.send(piece);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    spin([&] { return connection.state() == WebSocketConnection::State::Closed; }, 30000);
    std::printf("100 MB frame: refused with close code %s, resident %.1f MB -> %.1f MB\n",
                server.receivedFrames().isEmpty() ? "none"
                                                  : server.receivedFrames().constLast().payload.toHex().constData(),
                before, residentMb());
    return 0;
}
