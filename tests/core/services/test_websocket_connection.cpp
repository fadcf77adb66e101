#include "raw_websocket_server.h"
#include "test_registry.h"

#include "services/websocket_connection.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {
using Frame = RawWebSocketServer::Frame;

QByteArray closePayload(quint16 code) {
    QByteArray bytes;
    bytes.append(char(code >> 8));
    bytes.append(char(code & 0xFF));
    return bytes;
}
} // namespace

class TestWebSocketConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<RawWebSocketServer> server;
    std::unique_ptr<WebSocketConnection> connection;

    void openAndWait(const QByteArray &protocol = "t0ken") {
        QSignalSpy opened(connection.get(), &WebSocketConnection::connected);
        connection->open(QUrl(server->wsUrl()), protocol);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(connection->state(), WebSocketConnection::State::Open);
    }

private slots:
    void init() {
        server = std::make_unique<RawWebSocketServer>();
        QVERIFY(server->listen());
        connection = std::make_unique<WebSocketConnection>();
    }
    void cleanup() {
        connection.reset();
        server.reset();
    }

    void acceptKeyFollowsTheRfcExample() {
        QCOMPARE(WebSocketConnection::acceptKey("dGhlIHNhbXBsZSBub25jZQ=="),
                 QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    }

    void handshakeRequest() {
        connection->open(QUrl(server->wsUrl() + QStringLiteral("?a=1%2B1")), "a/b=c:d,e");
        QTRY_COMPARE(connection->state(), WebSocketConnection::State::Open);
        const QByteArray request = server->requests().constFirst();
        const QUrl url(server->wsUrl());
        QVERIFY2(request.startsWith("GET /ws?a=1%2B1 HTTP/1.1\r\n"), request.constData());
        QCOMPARE(RawWebSocketServer::header(request, "Host"),
                 QStringLiteral("127.0.0.1:%1").arg(url.port()).toLatin1());
        QCOMPARE(RawWebSocketServer::header(request, "Upgrade"), QByteArray("websocket"));
        QCOMPARE(RawWebSocketServer::header(request, "Connection"), QByteArray("Upgrade"));
        QCOMPARE(RawWebSocketServer::header(request, "Sec-WebSocket-Version"), QByteArray("13"));
        QCOMPARE(RawWebSocketServer::header(request, "Sec-WebSocket-Protocol"), QByteArray("a/b=c:d,e"));
        QCOMPARE(request.count("Sec-WebSocket-Protocol"), 1);
        const QByteArray key = RawWebSocketServer::header(request, "Sec-WebSocket-Key");
        QCOMPARE(QByteArray::fromBase64(key, QByteArray::AbortOnBase64DecodingErrors).size(), 16);

        // Each connection draws a fresh key.
        WebSocketConnection second;
        second.open(QUrl(server->wsUrl()), "t");
        QTRY_COMPARE(server->requests().size(), 2);
        QVERIFY(RawWebSocketServer::header(server->requests().at(1), "Sec-WebSocket-Key") != key);
    }

    // Only a 101 naming WebSocket, answering the key and choosing no foreign protocol or extension opens.
    void handshakeResponses_data() {
        QTest::addColumn<QByteArray>("protocol");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("opens");
        const QByteArray ok = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Accept: ACCEPT\r\n";
        QTest::newRow("protocol echoed") << QByteArray("a/b=") << ok + "Sec-WebSocket-Protocol: a/b=\r\n\r\n" << true;
        QTest::newRow("no protocol chosen") << QByteArray("a/b=") << ok + "\r\n" << true;
        QTest::newRow("any case, listed connection")
            << QByteArray("t")
            << QByteArray("HTTP/1.1 101 OK\r\nupgrade: WebSocket\r\nconnection: keep-alive, upgrade\r\n"
                          "sec-websocket-accept: ACCEPT\r\n\r\n")
            << true;
        QTest::newRow("an element of a listed token") << QByteArray("a,b") << ok + "Sec-WebSocket-Protocol: b\r\n\r\n"
                                                      << true;
        QTest::newRow("foreign protocol") << QByteArray("a/b=") << ok + "Sec-WebSocket-Protocol: a\r\n\r\n" << false;
        QTest::newRow("extension") << QByteArray("t") << ok + "Sec-WebSocket-Extensions: permessage-deflate\r\n\r\n"
                                   << false;
        QTest::newRow("wrong accept") << QByteArray("t") << QByteArray(ok).replace("ACCEPT", "AAAA") + "\r\n" << false;
        QTest::newRow("no accept") << QByteArray("t") << QByteArray(ok).replace("Sec-WebSocket-Accept", "X-A") + "\r\n"
                                   << false;
        QTest::newRow("no upgrade") << QByteArray("t") << QByteArray(ok).replace("Upgrade: websocket", "X: y") + "\r\n"
                                    << false;
        QTest::newRow("no connection upgrade")
            << QByteArray("t") << QByteArray(ok).replace("Connection: Upgrade", "Connection: close") + "\r\n"
            << false;
        QTest::newRow("401") << QByteArray("t") << QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n")
                             << false;
        QTest::newRow("200") << QByteArray("t") << QByteArray(ok).replace("101", "200") + "\r\n" << false;
        QTest::newRow("not HTTP") << QByteArray("t") << QByteArray("SSH-2.0-x\r\n\r\n") << false;
    }
    void handshakeResponses() {
        QFETCH(QByteArray, protocol);
        QFETCH(QByteArray, response);
        QFETCH(bool, opens);
        server->setResponder([response](const QByteArray &request) {
            return QByteArray(response).replace("ACCEPT", RawWebSocketServer::acceptFor(request));
        });
        QSignalSpy opened(connection.get(), &WebSocketConnection::connected);
        QSignalSpy errors(connection.get(), &WebSocketConnection::errorOccurred);
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        connection->open(QUrl(server->wsUrl()), protocol);
        if (opens) {
            QTRY_COMPARE(opened.size(), 1);
            QVERIFY(connection->sendText(QStringLiteral("hi")));
            QTRY_COMPARE(server->receivedFrames().size(), 1);
        } else {
            QTRY_COMPARE(ended.size(), 1);
            QCOMPARE(opened.size(), 0);
            QCOMPARE(errors.size(), 1);
            QCOMPARE(connection->state(), WebSocketConnection::State::Closed);
            QVERIFY(!connection->sendText(QStringLiteral("hi")));
        }
    }

    // Each frame carries the mask bit and its own key; the length takes all three forms.
    void clientFramesAreMasked_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("7-bit") << 5;
        QTest::newRow("16-bit") << 300;
        QTest::newRow("64-bit") << 70000;
    }
    void clientFramesAreMasked() {
        QFETCH(int, length);
        openAndWait();
        const QString text(length, QLatin1Char('z'));
        QVERIFY(connection->sendText(text));
        QVERIFY(connection->sendText(text));
        QTRY_COMPARE(server->receivedFrames().size(), 2);
        const auto frames = server->receivedFrames();
        for (const Frame &f : frames) {
            QVERIFY(f.fin);
            QCOMPARE(f.opcode, 1);
            QVERIFY(f.masked);
            QCOMPARE(f.payload, text.toUtf8());
        }
        QVERIFY(frames[0].maskKey != frames[1].maskKey);
        // The masked bytes on the wire are not the text itself.
        QVERIFY(!server->receivedBytes().contains(text.toUtf8().left(5)));
    }

    void fragmentsAreJoinedAndPingsAnswered() {
        openAndWait();
        QSignalSpy texts(connection.get(), &WebSocketConnection::textMessageReceived);
        QSignalSpy binaries(connection.get(), &WebSocketConnection::binaryMessageReceived);
        server->send(RawWebSocketServer::frame(1, "{\"type\":", false) + RawWebSocketServer::frame(9, "beat") +
                     RawWebSocketServer::frame(0, "\"t\"}"));
        server->send(RawWebSocketServer::frame(2, "b", false));
        server->send(RawWebSocketServer::frame(0, "in"));
        QTRY_COMPARE(binaries.size(), 1);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.constFirst().constFirst().toString(), QStringLiteral("{\"type\":\"t\"}"));
        QCOMPARE(binaries.constFirst().constFirst().toByteArray(), QByteArray("bin"));
        QTRY_COMPARE(server->receivedFrames().size(), 1);
        const Frame pong = server->receivedFrames().constFirst();
        QCOMPARE(pong.opcode, 0xA);
        QVERIFY(pong.masked);
        QCOMPARE(pong.payload, QByteArray("beat"));
        QCOMPARE(connection->state(), WebSocketConnection::State::Open);
    }

    // A violation is answered with the close code that names it, and the connection ends.
    void violationsCloseWithTheirCode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        // Only the header of a frame one byte over the bound: refused before its payload comes.
        const quint64 over = WebSocketConnection::kDefaultMaxIncomingBytes + 1;
        QByteArray oversized("\x82\x7f", 2);
        for (int shift = 56; shift >= 0; shift -= 8)
            oversized.append(char((over >> shift) & 0xFF));
        QTest::newRow("frame over the bound") << oversized << 1009;
        QTest::newRow("masked server frame") << QByteArray("\x81\x81\x01\x02\x03\x04\x60", 7) << 1002;
        QTest::newRow("invalid UTF-8") << RawWebSocketServer::frame(1, "\xc3") << 1007;
    }
    void violationsCloseWithTheirCode() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        openAndWait();
        QSignalSpy errors(connection.get(), &WebSocketConnection::errorOccurred);
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        server->send(bytes);
        QTRY_COMPARE(server->receivedFrames().size(), 1);
        const Frame close = server->receivedFrames().constFirst();
        QCOMPARE(close.opcode, 0x8);
        QVERIFY(close.masked);
        QCOMPARE(close.payload, closePayload(quint16(code)));
        QCOMPARE(errors.size(), 1);
        QTRY_COMPARE(ended.size(), 1);
        QTRY_VERIFY(!server->isClientConnected());
    }

    void serverCloseIsEchoed() {
        openAndWait();
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        QSignalSpy errors(connection.get(), &WebSocketConnection::errorOccurred);
        server->send(RawWebSocketServer::frame(8, closePayload(1001) + "bye"));
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(connection->closeCode(), std::optional<quint16>(1001));
        QTRY_COMPARE(server->receivedFrames().size(), 1);
        QCOMPARE(server->receivedFrames().constFirst().opcode, 0x8);
        QCOMPARE(server->receivedFrames().constFirst().payload, closePayload(1001));
    }

    void clientCloseWaitsForTheServer() {
        openAndWait();
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        connection->close();
        QCOMPARE(connection->state(), WebSocketConnection::State::Closing);
        QVERIFY(!connection->sendText(QStringLiteral("late")));
        QTRY_COMPARE(server->receivedFrames().size(), 1);
        QCOMPARE(server->receivedFrames().constFirst().payload, closePayload(1000));
        QCOMPARE(ended.size(), 0);
        server->send(RawWebSocketServer::frame(8, closePayload(1000)));
        QTRY_COMPARE(ended.size(), 1);
        QTRY_VERIFY(!server->isClientConnected());
    }

    // An open connection that hears no whole frame for an interval pings; after three it fails and ends, whether
    // the peer says nothing or trickles bytes that never make a frame.
    void aQuietPeerIsPingedThenLeft_data() {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("silent") << false;
        QTest::newRow("a byte at a time") << true;
    }
    void aQuietPeerIsPingedThenLeft() {
        QFETCH(bool, trickle);
        constexpr int kIntervalMs = 60;
        connection->setKeepAliveMs(kIntervalMs);
        QTimer bytes;
        QObject::connect(&bytes, &QTimer::timeout, server.get(), [this] { server->send("x"); });
        QElapsedTimer clock;
        openAndWait();
        clock.start();
        if (trickle) {
            // The header of a long text frame, then its payload a byte at a time.
            server->send(QByteArray("\x81\x7e\xff\xff", 4));
            bytes.start(5);
        }
        QSignalSpy errors(connection.get(), &WebSocketConnection::errorOccurred);
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(clock.elapsed() >= WebSocketConnection::kQuietIntervals * kIntervalMs * 9 / 10);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.constFirst().constFirst().toString(), QStringLiteral("WebSocket连接长时间无响应"));
        QVERIFY(!server->receivedFrames().isEmpty());
        QCOMPARE(server->receivedFrames().constFirst().opcode, 0x9);
        QCOMPARE(connection->state(), WebSocketConnection::State::Closed);
    }

    // A peer that answers the pings keeps the connection however long it says nothing else.
    void aPeerThatAnswersThePingsStaysConnected() {
        constexpr int kIntervalMs = 300;
        connection->setKeepAliveMs(kIntervalMs);
        openAndWait();
        QSignalSpy errors(connection.get(), &WebSocketConnection::errorOccurred);
        qsizetype answered = 0;
        int pings = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<Frame> frames = server->receivedFrames();
                for (; answered < frames.size(); ++answered)
                    if (frames[answered].opcode == 0x9) {
                        server->send(RawWebSocketServer::frame(0xA, frames[answered].payload));
                        ++pings;
                    }
                return pings >= 4 || connection->state() != WebSocketConnection::State::Open;
            },
            kWaitBoundMs));
        QCOMPARE(connection->state(), WebSocketConnection::State::Open);
        QCOMPARE(errors.size(), 0);
    }

    void aSilentServerTimesOut() {
        server->setResponder([](const QByteArray &) { return QByteArray(); });
        connection->setHandshakeTimeoutMs(100);
        QSignalSpy errors(connection.get(), &WebSocketConnection::errorOccurred);
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        connection->open(QUrl(server->wsUrl()), "t");
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.constFirst().constFirst().toString().contains(QStringLiteral("超时")));
    }

    // wss speaks TLS first: no plain request reaches a server that does not answer in TLS.
    void secureUrlsUseTls() {
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        QByteArray received;
        QPointer<QTcpSocket> peer;
        QObject alive; // the connection ends before what it captures
        connect(&plain, &QTcpServer::newConnection, &alive, [&] {
            peer = plain.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, &alive, [&] {
                received += peer->readAll();
                peer->write("HTTP/1.1 101 Switching Protocols\r\n\r\n");
                peer->disconnectFromHost();
            });
        });
        QSignalSpy opened(connection.get(), &WebSocketConnection::connected);
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        connection->open(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(plain.serverPort())), "t");
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(opened.size(), 0);
        QVERIFY(!received.isEmpty());
        QCOMPARE(quint8(received.at(0)), quint8(0x16)); // a TLS handshake record
        QVERIFY(!received.contains("GET"));
    }

    void unusableInputFailsWithoutSending_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("protocol");
        QTest::newRow("http scheme") << "http://127.0.0.1:PORT/ws" << QByteArray("t");
        QTest::newRow("line break in protocol") << "ws://127.0.0.1:PORT/ws" << QByteArray("t\r\nX-Injected: 1");
        QTest::newRow("blank in protocol") << "ws://127.0.0.1:PORT/ws" << QByteArray("t t");
        QTest::newRow("non-ASCII protocol") << "ws://127.0.0.1:PORT/ws" << QStringLiteral("t柯").toUtf8();
    }
    void unusableInputFailsWithoutSending() {
        QFETCH(QString, url);
        QFETCH(QByteArray, protocol);
        QSignalSpy errors(connection.get(), &WebSocketConnection::errorOccurred);
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        const QString port = QString::number(QUrl(server->wsUrl()).port());
        connection->open(QUrl(url.replace(QStringLiteral("PORT"), port)), protocol);
        QCOMPARE(errors.size(), 0); // reported after open returns
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(server->requests().size(), 0);
    }

    // A handler may end the connection while it delivers several messages from one read.
    void aHandlerMayEndTheConnection() {
        openAndWait();
        int calls = 0;
        QSignalSpy ended(connection.get(), &WebSocketConnection::disconnected);
        QObject alive; // the connection ends before what it captures
        connect(connection.get(), &WebSocketConnection::textMessageReceived, &alive, [&] {
            ++calls;
            connection->abort();
        });
        server->send(RawWebSocketServer::frame(1, "a") + RawWebSocketServer::frame(1, "b"));
        QTRY_VERIFY(!server->isClientConnected());
        QCOMPARE(calls, 1);
        QCOMPARE(ended.size(), 1);
    }
};

KIVO_TEST(TestWebSocketConnection)
#include "test_websocket_connection.moc"
