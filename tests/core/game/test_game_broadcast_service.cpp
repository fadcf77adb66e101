#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/game/game_broadcast_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTest>
#include <QUdpSocket>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kGroup = QStringLiteral("224.0.2.60");
const QString kVirtualIp = QStringLiteral("127.1.53.7");
const QString kRoom = QStringLiteral("room-1");
const QString kChat = QStringLiteral("/gameRoomChat/sendMessage");
// Stands in for this machine's own LAN address: loopback is never one of them.
const QHostAddress kMachine(QStringLiteral("127.0.0.1"));
const QByteArray kAnnouncement("[MOTD]My World[/MOTD][AD]51234[/AD]");

QNetworkInterface loopback() { return QNetworkInterface::interfaceFromName(QStringLiteral("lo")); }

quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

} // namespace

// The relay on loopback: announcements are multicast on "lo" only and forwarded to a 127.0.0.1 socket.
class TestGameBroadcastService : public QObject, ApiTestBed {
    Q_OBJECT

    std::unique_ptr<GameBroadcastService> relay;
    std::unique_ptr<QUdpSocket> forwards;
    QList<QNetworkDatagram> received;
    quint16 gamePort = 0;

    void build(bool forwardFromVirtualIp = false) {
        forwards = std::make_unique<QUdpSocket>();
        QVERIFY(forwards->bind(QHostAddress::LocalHost, 0));
        connect(forwards.get(), &QUdpSocket::readyRead, this, [this] {
            while (forwards->hasPendingDatagrams())
                received.append(forwards->receiveDatagram());
        });
        gamePort = freeUdpPort();
        GameBroadcastOptions options;
        options.games = {{"1", GameBroadcastConfig{gamePort, kGroup}}};
        options.roomPrefix = QStringLiteral("127.1.53.");
        options.forwardAddress = QHostAddress::LocalHost;
        options.forwardPort = forwards->localPort();
        options.multicastInterface = QStringLiteral("lo");
        options.isLocalAddress = [](const QHostAddress &address) { return address.isEqual(kMachine); };
        options.forwardFromVirtualIp = forwardFromVirtualIp;
        relay = std::make_unique<GameBroadcastService>(*api, options);
    }

    void start(const QString &gameId = QStringLiteral("1")) {
        await(relay->startBroadcastForwarding(kVirtualIp, gameId, kRoom));
    }

    // Multicasts `bytes` to the game's group on loopback from `from`.
    void announce(const QByteArray &bytes, const QHostAddress &from = kMachine) {
        QUdpSocket sender;
        QVERIFY(sender.bind(from, 0));
        // Out of loopback only, and with no hop to go should a route say otherwise.
        sender.setMulticastInterface(loopback());
        QCOMPARE(sender.multicastInterface().name(), loopback().name());
        sender.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
        QCOMPARE(sender.writeDatagram(bytes, QHostAddress(kGroup), gamePort), qint64(bytes.size()));
    }

    QList<QJsonObject> posts() const {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request : server->requests(kChat))
            bodies.append(request.json().toObject());
        return bodies;
    }

private slots:
    void initTestCase() {
        if (!loopback().isValid())
            QSKIP("no loopback interface named lo");
    }

    void init() {
        QVERIFY(startApi());
        server->setReply("POST", kChat, FakeReply::ok());
        received.clear();
        build();
    }

    void cleanup() {
        relay.reset();
        forwards.reset();
        stopApi();
    }

    void forwardsEveryCopyAndPostsTheWorldOnce() {
        start();
        QVERIFY(relay->isRunning());
        for (int i = 0; i < 3; ++i)
            announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 3);
        for (const QNetworkDatagram &datagram : received)
            QCOMPARE(datagram.data(), kAnnouncement);
        const QJsonObject expected{{"gameRoomId", kRoom},
                                   {"content", worldMessage({"My World", kVirtualIp, 51234})},
                                   {"type", "text"},
                                   {"isSystem", true}};
        QCOMPARE(posts(), QList<QJsonObject>{expected});
    }

    // Announcements keep coming while the post of their world is on its way.
    void aWorldIsNotPostedAgainWhileItsPostRuns() {
        server->setReply("POST", kChat, FakeReply::silence());
        start();
        for (int i = 0; i < 3; ++i)
            announce(kAnnouncement);
        // The first copy is forwarded after its post, which never ends; the two others at once.
        QTRY_COMPARE(received.size(), 2);
        QTRY_COMPARE(server->requestCount(kChat), 1);
    }

    void aFailedPostIsTriedAgainByTheNextCopy() {
        int calls = 0;
        server->setHandler("POST", kChat, [&calls](const RecordedRequest &) {
            return ++calls == 1 ? FakeReply::fail(500, QStringLiteral("busy")) : FakeReply::ok();
        });
        start();
        announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 1);
        announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 2);
        announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(calls, 2);
        // Nobody asked for the post: its failure shows nothing.
        QVERIFY(toasts->toasts.isEmpty());
    }

    // Where the room network is loopback, a forward from the system's choice would come back from 127.0.0.1, the
    // machine itself; from the member's room address it is one the relay drops.
    void forwardsLeaveFromTheRoomAddress() {
        relay.reset();
        forwards.reset();
        build(true);
        start();
        announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().senderAddress(), QHostAddress(kVirtualIp));
    }

    void droppedSenders_data() {
        QTest::addColumn<QString>("sender");
        QTest::newRow("another machine of the LAN") << "127.0.0.2";
        QTest::newRow("another member's forward") << "127.1.53.20";
        QTest::newRow("the relay's own forward") << "127.1.53.7";
    }

    void droppedSenders() {
        QFETCH(QString, sender);
        start();
        announce(kAnnouncement, QHostAddress(sender));
        // A world from this machine after it: once that is through, the first datagram has been handled.
        const QByteArray after("[MOTD]After[/MOTD][AD]1[/AD]");
        announce(after);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().data(), after);
        QCOMPARE(server->requestCount(kChat), 1);
        QCOMPARE(server->lastRequest(kChat)->json().toObject().value("content").toString(),
                 worldMessage({"After", kVirtualIp, 1}));
    }

    void forwardedWithoutAPost_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("port not a number") << QByteArray("[MOTD]My World[/MOTD][AD]port[/AD]");
        QTest::newRow("not UTF-8") << QByteArray("[MOTD]My World\xff[/MOTD][AD]51234[/AD]");
        QTest::newRow("no markers") << QByteArray("\x00\x01 binary", 9);
    }

    void forwardedWithoutAPost() {
        QFETCH(QByteArray, bytes);
        start();
        announce(bytes);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().data(), bytes);
        QCOMPARE(server->requestCount(kChat), 0);
    }

    void aGameWithoutAnnouncementsChangesNothing() {
        start(QStringLiteral("2"));
        QVERIFY(!relay->isRunning());
        start();
        start(QStringLiteral("2"));
        QVERIFY(relay->isRunning());
        announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(server->requestCount(kChat), 1);
    }

    void aNewRunPostsTheWorldAgain() {
        start();
        announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 1);
        await(relay->stopBroadcastForwarding());
        QVERIFY(!relay->isRunning());
        QCOMPARE(relay->listeningPort(), quint16(0));
        start();
        announce(kAnnouncement);
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(server->requestCount(kChat), 2);
    }

    void aStartThatCannotJoinTheGroupLeavesItStopped() {
        GameBroadcastOptions options;
        options.games = {{"1", GameBroadcastConfig{gamePort, kGroup}}};
        options.multicastInterface = QStringLiteral("no-such-interface");
        GameBroadcastService broken(*api, options);
        await(broken.startBroadcastForwarding(kVirtualIp, "1", kRoom));
        QVERIFY(!broken.isRunning());
        QCOMPARE(broken.listeningPort(), quint16(0));
    }

    void machineAddresses() {
        QVERIFY(!GameBroadcastService::isMachineAddress(QHostAddress::LocalHost));
        QVERIFY(!GameBroadcastService::isMachineAddress(QHostAddress(QStringLiteral("203.0.113.77"))));
        for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
                !address.isLinkLocal()) {
                QVERIFY(GameBroadcastService::isMachineAddress(address));
                return;
            }
        }
    }
};

KIVO_TEST(TestGameBroadcastService)
#include "test_game_broadcast_service.moc"
