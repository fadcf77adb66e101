// LAN-announcement relay benchmark: 100,000 announcements multicast on loopback, each received, parsed
// and forwarded to a loopback socket. Reports the time per datagram with the relay in the path, the same
// traffic sent straight to the sink without it (the harness's own share), their difference, and the
// resident memory before and after the run.
#include "fake_api_server.h"
#include "resident_memory.h"

#include "services/api_service.h"
#include "services/game/game_broadcast_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <cstdio>
#include <functional>

using namespace kivo;

namespace {

constexpr int kDatagrams = 100000;
constexpr int kWarmUp = 5000;
// Datagrams in flight at once: well below what a loopback socket buffers, so none is dropped.
constexpr int kWindow = 32;
const QByteArray kAnnouncement("[MOTD]Benchmark World[/MOTD][AD]51234[/AD]");

struct Sink {
    QUdpSocket socket;
    qint64 received = 0;
    qint64 wrongBytes = 0;
};

// Sends `count` datagrams to `target`, at most kWindow ahead of the sink; the microseconds per datagram,
// or a negative number when the sink stopped receiving.
double pump(QUdpSocket &sender, const QHostAddress &target, quint16 port, Sink &sink, int count) {
    const qint64 start = sink.received;
    QElapsedTimer timer;
    timer.start();
    int sent = 0;
    QElapsedTimer stall;
    stall.start();
    while (sink.received - start < count) {
        while (sent < count && sent - (sink.received - start) < kWindow) {
            sender.writeDatagram(kAnnouncement, target, port);
            ++sent;
        }
        const qint64 before = sink.received;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (sink.received != before)
            stall.restart();
        else if (stall.elapsed() > 5000)
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1000.0 / count;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QNetworkInterface loopback = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    if (!loopback.isValid()) {
        std::printf("no loopback interface named lo\n");
        return 1;
    }
    test::FakeApiServer server;
    if (!server.listen())
        return 1;
    server.setReply(QStringLiteral("POST"), QStringLiteral("/gameRoomChat/sendMessage"), test::FakeReply::ok());
    ApiService api(server.baseUrl());

    Sink sink;
    sink.socket.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&sink.socket, &QUdpSocket::readyRead, [&sink] {
        while (sink.socket.hasPendingDatagrams()) {
            QByteArray bytes(int(sink.socket.pendingDatagramSize()), Qt::Uninitialized);
            sink.socket.readDatagram(bytes.data(), bytes.size());
            ++sink.received;
            if (bytes != kAnnouncement)
                ++sink.wrongBytes;
        }
    });

    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const quint16 gamePort = probe.localPort();
    probe.close();
    const QHostAddress group(QStringLiteral("224.0.2.60"));

    GameBroadcastOptions options;
    options.games = {{QStringLiteral("1"), GameBroadcastConfig{gamePort, group.toString()}}};
    options.roomPrefix = QStringLiteral("127.1.53.");
    options.forwardAddress = QHostAddress::LocalHost;
    options.forwardPort = sink.socket.localPort();
    options.multicastInterface = QStringLiteral("lo");
    options.isLocalAddress = [](const QHostAddress &address) { return address.isEqual(QHostAddress::LocalHost); };
    GameBroadcastService relay(api, options);

    QCoro::waitFor(
        relay.startBroadcastForwarding(QStringLiteral("127.1.53.7"), QStringLiteral("1"), QStringLiteral("bench")));
    if (!relay.isRunning()) {
        std::printf("the relay did not start\n");
        return 1;
    }

    QUdpSocket sender;
    sender.bind(QHostAddress::LocalHost, 0);
    sender.setMulticastInterface(loopback);
    sender.setSocketOption(QAbstractSocket::MulticastTtlOption, 0); // never past this machine

    // Warm-up: the one chat post of the world, the allocator's pools.
    if (pump(sender, group, gamePort, sink, kWarmUp) < 0) {
        std::printf("the relay stopped forwarding during the warm-up\n");
        return 1;
    }
    const double rssBefore = residentMb();
    const double withRelay = pump(sender, group, gamePort, sink, kDatagrams);
    const double rssAfter = residentMb();
    const double direct = pump(sender, QHostAddress::LocalHost, sink.socket.localPort(), sink, kDatagrams);

    QElapsedTimer timer;
    timer.start();
    constexpr int kLookups = 1000;
    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += GameBroadcastService::isMachineAddress(QHostAddress::LocalHost) ? 1 : 0;
    const double lookup = double(timer.nsecsElapsed()) / 1000.0 / kLookups;

    if (withRelay < 0 || direct < 0) {
        std::printf("datagrams were lost\n");
        return 1;
    }
    std::printf("datagrams %d (window %d), chat posts %d, forwards with other bytes %lld\n", kDatagrams, kWindow,
                server.requestCount(QStringLiteral("/gameRoomChat/sendMessage")), sink.wrongBytes);
    std::printf("through the relay (send, receive, parse, forward, sink): %.2f us per datagram\n", withRelay);
    std::printf("straight to the sink (send, sink): %.2f us per datagram\n", direct);
    std::printf("the relay's share: %.2f us per datagram\n", withRelay - direct);
    std::printf("resident memory: %.1f MB before, %.1f MB after (%+.2f MB)\n", rssBefore, rssAfter,
                rssAfter - rssBefore);
    std::printf("this machine's address list, per look-up: %.2f us (%d)\n", lookup, found);
    return 0;
}
