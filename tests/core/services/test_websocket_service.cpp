#include "fake_api_server.h"
#include "log_capture.h"
#include "raw_websocket_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/websocket_message.h"
#include "services/websocket_service.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <stdexcept>

using namespace kivo;
using namespace kivo::test;

namespace {
const QString kWebsocketServiceToken = QStringLiteral("tok3n-never-logged-5f2a");
} // namespace

class TestWebSocketService : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<FakeSession> session;
    std::unique_ptr<WebSocketService> service;

    // Open on both ends: the server lists the socket once it has answered the handshake, before the
    // client has read that answer.
    void connectAndWait() {
        await(service->connect());
        QTRY_COMPARE(server->webSocketCount(), 1);
        QTRY_VERIFY(service->isConnected());
    }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        session = std::make_unique<FakeSession>();
        session->storedToken = kWebsocketServiceToken;
        service = std::make_unique<WebSocketService>(server->wsUrl(), *session);
    }
    void cleanup() {
        service.reset();
        server.reset();
        session.reset();
    }

    void messageRecord_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("full") << QByteArray(R"({"type":"a","body":{"k":1}})") << "a" << QJsonObject{{"k", 1}};
        QTest::newRow("no body") << QByteArray(R"({"type":"a"})") << "a" << QJsonObject();
        QTest::newRow("null body") << QByteArray(R"({"type":"a","body":null})") << "a" << QJsonObject();
        QTest::newRow("no type") << QByteArray(R"({"body":{"k":1}})") << "" << QJsonObject{{"k", 1}};
    }
    void messageRecord() {
        QFETCH(QByteArray, frame);
        QFETCH(QString, type);
        QFETCH(QJsonObject, body);
        const auto message = WebSocketMessage::fromJson(QJsonDocument::fromJson(frame).object());
        QCOMPARE(message.type, type);
        QCOMPARE(message.body, body);
        QCOMPARE(message.toJson(), (QJsonObject{{"type", type}, {"body", body}}));
    }

    void messageTextForm() {
        const WebSocketMessage message{QStringLiteral("a"), QJsonObject{{"k", 1}}};
        QCOMPARE(message.toString(), QStringLiteral(R"({type: a, body: {"k":1}})"));
    }

    void offersTheTokenAsTheOnlySubprotocol() {
        LogCapture log;
        connectAndWait();
        QCOMPARE(server->offeredSubprotocols(), (QList<QStringList>{{kWebsocketServiceToken}}));
        QVERIFY(!server->webSocketHandshakes().constFirst().contains("authorization"));
        QVERIFY(service->hasChannel());
        QVERIFY(log.contains(QStringLiteral("正在连接WebSocket: ") + server->wsUrl() +
                             QStringLiteral("，使用token作为protocol")));
        QVERIFY(!log.contains(kWebsocketServiceToken));
    }

    // Every visible ASCII character reaches the server exactly, as the raw header shows; a token that
    // could change the request's headers is refused without a reconnect. The log never holds it.
    void tokensReachTheServerExactlyOrNotAtAll_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("sent");
        QTest::newRow("token characters") << "eyJhbGci.eyJzdWIi.c2ln-_~+!#$%&'*^`|" << true;
        QTest::newRow("slash, equals, colon") << "a/b=c:d-never-logged" << true;
        QTest::newRow("base64 padding") << "dG9rM24tbmV2ZXItbG9nZ2Vk/+x==" << true;
        QTest::newRow("JWT-like") << "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJuZXZlci1sb2dnZWQifQ.c2ln" << true;
        QTest::newRow("plus and slash") << "tok+3n/never+logged" << true;
        QTest::newRow("separators") << "tok3n,never;logged(\\\"?){[]}<@>" << true;
        QTest::newRow("blank") << "tok3n never-logged" << false;
        QTest::newRow("tab") << "tok3n\tnever-logged" << false;
        QTest::newRow("line break") << "tok3n-never-logged\r\nX-Injected: 1" << false;
        QTest::newRow("non-ASCII") << QStringLiteral("tok3n-never-logged-柯") << false;
    }
    void tokensReachTheServerExactlyOrNotAtAll() {
        QFETCH(QString, token);
        QFETCH(bool, sent);
        session->storedToken = token;
        LogCapture log;
        await(service->connect());
        if (sent) {
            QTRY_VERIFY(service->isConnected());
            QCOMPARE(server->webSocketHandshakes().size(), 1);
            QCOMPARE(server->webSocketHandshakes().constFirst().value("sec-websocket-protocol"), token.toLatin1());
        } else {
            QVERIFY(!service->hasChannel());
            QVERIFY(!service->isReconnectPending());
            QCOMPARE(server->offeredSubprotocols().size(), 0);
            QVERIFY(log.contains(QStringLiteral("WebSocket连接失败: token无法作为protocol发送")));
        }
        service->disconnect();
        for (const auto &line : log.lines())
            QVERIFY2(!line.contains(QStringLiteral("never")) && !line.contains(token), qPrintable(line));
    }

    // The request line as sent: the token once, in the subprotocol header, and nowhere else.
    void theTokenTravelsOnlyInTheSubprotocolHeader() {
        RawWebSocketServer raw;
        QVERIFY(raw.listen());
        service->setUrl(raw.wsUrl());
        session->storedToken = QStringLiteral("a/b=c:d+e==");
        await(service->connect());
        QTRY_VERIFY(service->isConnected());
        const QByteArray request = raw.requests().constFirst();
        QVERIFY2(request.contains("\r\nSec-WebSocket-Protocol: a/b=c:d+e==\r\n"), request.constData());
        QCOMPARE(request.count("a/b=c:d+e=="), 1);
    }

    // A server that does not answer the handshake correctly fails the attempt; the next one follows.
    void aFailedHandshakeIsRetried_data() {
        QTest::addColumn<QByteArray>("response");
        QTest::newRow("wrong accept") << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                                    "Connection: Upgrade\r\nSec-WebSocket-Accept: AAAA\r\n\r\n");
        QTest::newRow("no answer") << QByteArray();
    }
    void aFailedHandshakeIsRetried() {
        QFETCH(QByteArray, response);
        RawWebSocketServer raw;
        QVERIFY(raw.listen());
        raw.setResponder([response](const QByteArray &) { return response; });
        service->setUrl(raw.wsUrl());
        service->setReconnectIntervalMs(50);
        service->setHandshakeTimeoutMs(200);
        LogCapture log;
        await(service->connect());
        // At least a second attempt: a poll may come only after a third one.
        QTRY_VERIFY(raw.requests().size() >= 2);
        service->disconnect();
        QVERIFY(!service->isConnected());
        QVERIFY(log.contains(QStringLiteral("WebSocket错误: ")));
        for (const auto &line : log.lines())
            QVERIFY2(!line.contains(kWebsocketServiceToken), qPrintable(line));
    }

    // A refused token (401) ends the attempts and names the session refused, which is the REST client's to end;
    // any other refusal is retried.
    void aRefusedTokenIsNotRetried_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("token refused") << 401;
        QTest::newRow("server busy") << 503;
    }
    void aRefusedTokenIsNotRetried() {
        QFETCH(int, status);
        server->setWebSocketRefusalStatus(status);
        server->setRejectWebSockets(true);
        service->setReconnectIntervalMs(50);
        QStringList refused;
        QObject alive; // the connection ends before what it captures
        connect(service.get(), &WebSocketService::sessionRefused, &alive,
                [&refused](const QString &token) { refused << token; });
        await(service->connect());
        if (status == 401) {
            QTRY_COMPARE(refused, QStringList{kWebsocketServiceToken});
            QVERIFY(!service->isReconnectPending());
            QVERIFY(!service->hasChannel());
            QCOMPARE(server->webSocketHandshakes().size(), 1);
        } else {
            QTRY_COMPARE(server->webSocketHandshakes().size(), 2);
            QVERIFY(refused.isEmpty());
            service->disconnect();
        }
    }

    // A message above the bound is refused, in one frame or in many; one at the bound arrives.
    void incomingMessagesAreBounded_data() {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("oneFrame");
        QTest::addColumn<bool>("delivered");
        const int bound = int(WebSocketService::kMaxIncomingBytes);
        const int envelope = int(QByteArray(R"({"type":"t","body":{"p":""}})").size());
        QTest::newRow("at the bound, one frame") << bound - envelope << true << true;
        QTest::newRow("one byte over, one frame") << bound - envelope + 1 << true << false;
        QTest::newRow("one byte over, many frames") << bound - envelope + 1 << false << false;
    }
    void incomingMessagesAreBounded() {
        QFETCH(int, padding);
        QFETCH(bool, oneFrame);
        QFETCH(bool, delivered);
        int calls = 0;
        service->addListener("t", [&](const QJsonObject &) { ++calls; });
        connectAndWait();
        QWebSocket *peer = server->webSockets().constFirst();
        if (oneFrame)
            peer->setOutgoingFrameSize(quint64(padding) + 64);
        server->sendJson("t", QJsonObject{{"p", QString(padding, QLatin1Char('x'))}});
        if (delivered) {
            QTRY_COMPARE(calls, 1);
            QVERIFY(!service->isReconnectPending());
        } else {
            QTRY_VERIFY(service->isReconnectPending());
            QCOMPARE(calls, 0);
        }
    }

    void noAttemptWhileSignedOut_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("no token") << std::optional<QString>();
        QTest::newRow("empty token") << std::optional<QString>(QString());
    }
    void noAttemptWhileSignedOut() {
        QFETCH(std::optional<QString>, token);
        session->storedToken = token;
        LogCapture log;
        await(service->init());
        await(service->connect());
        QVERIFY(!service->hasChannel());
        QVERIFY(!service->isReconnectPending());
        QVERIFY(log.contains(QStringLiteral("WebSocket连接失败: 用户未登录")));
        QCOMPARE(server->offeredSubprotocols().size(), 0);
    }

    void initConnectsWhenSignedIn() {
        await(service->init());
        QTRY_COMPARE(server->webSocketCount(), 1);
    }

    void overlappingConnectsOpenOneChannel() {
        auto first = service->connect();
        await(service->connect());
        await(std::move(first));
        QTRY_COMPARE(server->webSocketCount(), 1);
        QCOMPARE(server->offeredSubprotocols().size(), 1);
    }

    void bothKeepAliveFormsAreAnsweredAndReachNoHandler() {
        int pingHandlerCalls = 0;
        service->addListener(QStringLiteral("ping"), [&](const QJsonObject &) { ++pingHandlerCalls; });
        connectAndWait();
        server->sendText(QStringLiteral("ping"));
        QTRY_COMPARE(server->receivedFrames(), QStringList{"pong"});
        server->sendJson(QStringLiteral("ping"), QJsonObject{});
        QTRY_COMPARE(server->receivedFrames(), (QStringList{"pong", "pong"}));
        QCOMPARE(pingHandlerCalls, 0);
    }

    void handlersGetTheBodyInOrder() {
        QStringList calls;
        QList<QJsonObject> bodies;
        service->addListener("chat_new_msg", [&](const QJsonObject &b) {
            calls << "first";
            bodies << b;
        });
        service->addListener("chat_new_msg", [&](const QJsonObject &b) {
            calls << "second";
            bodies << b;
        });
        service->addListener("other", [&](const QJsonObject &) { calls << "other"; });
        connectAndWait();
        server->sendJson("chat_new_msg", QJsonValue::Undefined);
        QTRY_COMPARE(calls, (QStringList{"first", "second"}));
        QCOMPARE(bodies, (QList<QJsonObject>{QJsonObject(), QJsonObject()}));
        server->sendJson("chat_new_msg", QJsonObject{{"id", "m1"}});
        QTRY_COMPARE(calls.size(), 4);
        QCOMPARE(bodies.last(), (QJsonObject{{"id", "m1"}}));
    }

    void badFramesReachNoHandlerAndKeepTheConnection_data() {
        QTest::addColumn<QString>("frame");
        QTest::newRow("list body") << R"({"type":"t","body":[1,2]})";
        QTest::newRow("text body") << R"({"type":"t","body":"x"})";
        QTest::newRow("not json") << "t{";
        QTest::newRow("json list") << R"([{"type":"t"}])";
        QTest::newRow("type not text") << R"({"type":5,"body":{}})";
    }
    void badFramesReachNoHandlerAndKeepTheConnection() {
        QFETCH(QString, frame);
        QList<QJsonObject> bodies;
        service->addListener("t", [&](const QJsonObject &b) { bodies << b; });
        connectAndWait();
        LogCapture log;
        server->sendText(frame);
        server->sendJson("t", QJsonObject{{"ok", true}});
        QTRY_COMPARE(bodies.size(), 1);
        QCOMPARE(bodies.first(), (QJsonObject{{"ok", true}}));
        QVERIFY(log.contains(QStringLiteral("消息监听总处理器遇到异常:")));
        QCOMPARE(server->webSocketCount(), 1);
        QVERIFY(!service->isReconnectPending());
    }

    void binaryFrameKeepsTheConnection() {
        int calls = 0;
        service->addListener("t", [&](const QJsonObject &) { ++calls; });
        connectAndWait();
        server->webSockets().constFirst()->sendBinaryMessage(R"({"type":"t"})");
        server->sendJson("t", QJsonObject{});
        QTRY_COMPARE(calls, 1);
        QCOMPARE(server->webSocketCount(), 1);
    }

    void aThrowingHandlerDoesNotStopTheOthers() {
        QStringList calls;
        service->addListener("t", [&](const QJsonObject &) {
            calls << "first";
            throw std::runtime_error("boom");
        });
        service->addListener("t", [&](const QJsonObject &) { calls << "second"; });
        connectAndWait();
        LogCapture log;
        server->sendJson("t", QJsonObject{});
        QTRY_COMPARE(calls, (QStringList{"first", "second"}));
        QVERIFY(log.contains(QStringLiteral("消息监听总处理器遇到异常: boom")));
        QCOMPARE(server->webSocketCount(), 1);
    }

    void removingOneOfTwoRegistrationsOfOneHandler() {
        int calls = 0;
        const WebSocketService::Handler handler = [&](const QJsonObject &) { ++calls; };
        const auto first = service->addListener("t", handler);
        service->addListener("t", handler);
        QCOMPARE(service->listenerCount("t"), 2);
        service->removeListener("t", first);
        QCOMPARE(service->listenerCount("t"), 1);
        service->removeListener("t", first); // already gone: nothing changes
        service->removeListener("unknown", first);
        QCOMPARE(service->listenerCount("t"), 1);
        connectAndWait();
        server->sendJson("t", QJsonObject{});
        QTRY_COMPARE(calls, 1);
    }

    void lastRemovalForgetsTheType() {
        const auto handle = service->addListener("t", [](const QJsonObject &) {});
        service->removeListener("t", handle);
        QCOMPARE(service->listenerCount("t"), 0);
    }

    void aHandlerRemovedByAnEarlierOneIsNotCalled() {
        QStringList calls;
        WebSocketService::ListenerHandle second = 0;
        service->addListener("t", [&](const QJsonObject &) {
            calls << "first";
            service->removeListener("t", second);
        });
        second = service->addListener("t", [&](const QJsonObject &) { calls << "second"; });
        service->addListener("t", [&](const QJsonObject &) { calls << "third"; });
        connectAndWait();
        server->sendJson("t", QJsonObject{});
        QTRY_COMPARE(calls, (QStringList{"first", "third"}));
    }

    void sendMessageOnlyWhileOpen() {
        service->sendMessage(QJsonObject{{"latency", 1}}); // closed: nothing, no throw
        connectAndWait();
        const QJsonObject body{{"latency", 12}, {"gameRoomId", "r1"}, {"isDirectMode", true}};
        service->sendMessage(body);
        QTRY_COMPARE(server->receivedFrames().size(), 1);
        const auto sent = QJsonDocument::fromJson(server->receivedFrames().constFirst().toUtf8()).object();
        QCOMPARE(sent, (QJsonObject{{"type", "upload_latency"}, {"body", body}}));
        service->disconnect();
        service->sendMessage(body);
        QTest::qWait(0);
        QCOMPARE(server->receivedFrames().size(), 1);
    }

    void disconnectClosesNormallyAndNeverReconnects() {
        service->setReconnectIntervalMs(10);
        connectAndWait();
        QWebSocket *peer = server->webSockets().constFirst();
        // The server deletes its end once closed: the code is read while the close is delivered.
        std::optional<QWebSocketProtocol::CloseCode> closeCode;
        connect(peer, &QWebSocket::disconnected, peer, [&closeCode, peer] { closeCode = peer->closeCode(); });
        LogCapture log;
        service->disconnect();
        QVERIFY(!service->hasChannel());
        QVERIFY(log.contains(QStringLiteral("WebSocket已断开连接")));
        QTRY_VERIFY(closeCode.has_value());
        QCOMPARE(*closeCode, QWebSocketProtocol::CloseCodeNormal);
        QVERIFY(!service->isReconnectPending());
        QTRY_COMPARE(server->webSocketCount(), 0);
        QVERIFY(!service->isReconnectPending());
        QCOMPARE(server->offeredSubprotocols().size(), 1);
    }

    void connectAfterDisconnectOpensAgain() {
        connectAndWait();
        service->disconnect();
        QTRY_COMPARE(server->webSocketCount(), 0);
        await(service->connect());
        QTRY_COMPARE(server->webSocketCount(), 1);
        QCOMPARE(server->offeredSubprotocols().size(), 2);
    }

    void aClosedStreamReconnects() {
        service->setReconnectIntervalMs(50);
        connectAndWait();
        LogCapture log;
        server->closeWebSockets(1001);
        QTRY_VERIFY(log.contains(QStringLiteral("WebSocket连接已关闭")));
        QTRY_COMPARE(server->offeredSubprotocols().size(), 2);
        QTRY_COMPARE(server->webSocketCount(), 1);
        QVERIFY(!service->isReconnectPending());
    }

    // Refused handshakes (a server not ready, not a refused token): an error and the end of the stream each
    // follow, yet only one new attempt starts, one interval after the failure.
    void oneNewAttemptOneIntervalAfterEachFailure() {
        constexpr int interval = 200;
        service->setReconnectIntervalMs(interval);
        server->setWebSocketRefusalStatus(503);
        QList<qint64> attempts;
        QElapsedTimer clock;
        clock.start();
        server->setWebSocketGate([&](const QHash<QByteArray, QByteArray> &) {
            attempts << clock.elapsed();
            return false;
        });
        LogCapture log;
        await(service->connect());
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 4, 10000);
        service->disconnect();
        const qsizetype stopped = attempts.size();
        QVERIFY(log.contains(QStringLiteral("WebSocket错误: ")));
        // Coarse timers may fire up to 5 % early; no gap may be a second, overlapping attempt.
        for (int i = 1; i < attempts.size(); ++i)
            QVERIFY2(attempts[i] - attempts[i - 1] >= interval * 9 / 10,
                     qPrintable(QStringLiteral("gap %1 ms").arg(attempts[i] - attempts[i - 1])));
        QVERIFY(!service->isReconnectPending());
        // A second client refused from now on retries after the same interval: once its retry has reached the
        // server, one the stopped client had still planned would have come before it.
        WebSocketService other(server->wsUrl(), *session);
        other.setReconnectIntervalMs(interval);
        await(other.connect());
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), stopped + 2, 10000);
        other.disconnect();
        QCOMPARE(attempts.size(), stopped + 2);
    }

    void anUnreachableServerIsRetried() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        service->setUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port));
        service->setReconnectIntervalMs(60 * 60 * 1000);
        await(service->connect());
        QTRY_VERIFY(service->isReconnectPending());
        QVERIFY(!service->hasChannel());
        service->disconnect();
        QVERIFY(!service->isReconnectPending());
    }

    // A server that stops talking (nothing at all, or bytes that never make a frame) is left after three of its
    // ping intervals and the channel opens again; its `connected` tells the screens to fetch what they missed.
    void aQuietServerIsLeftAndConnectedAgain_data() {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("silent") << false;
        QTest::newRow("a byte at a time") << true;
    }
    void aQuietServerIsLeftAndConnectedAgain() {
        QFETCH(bool, trickle);
        RawWebSocketServer quiet;
        QVERIFY(quiet.listen());
        QTimer bytes;
        QObject::connect(&bytes, &QTimer::timeout, &quiet, [&quiet] {
            if (quiet.isHandshakeDone())
                quiet.send("x");
        });
        if (trickle) {
            quiet.setResponder([](const QByteArray &request) {
                return RawWebSocketServer::acceptingResponse(request) + QByteArray("\x81\x7e\xff\xff", 4);
            });
            bytes.start(5);
        }
        service->setUrl(quiet.wsUrl());
        service->setServerPingIntervalMs(50);
        service->setReconnectIntervalMs(20);
        QSignalSpy connected(service.get(), &WebSocketService::connected);
        LogCapture log;
        await(service->connect());
        QTRY_COMPARE(connected.size(), 1);
        QTRY_COMPARE(quiet.requests().size(), 2);
        QTRY_COMPARE(connected.size(), 2);
        QVERIFY(LogCapture::contains(QStringLiteral("WebSocket错误: WebSocket连接长时间无响应")));
        service->disconnect();
    }

    void handlersSurviveDisconnect() {
        int calls = 0;
        service->addListener("t", [&](const QJsonObject &) { ++calls; });
        connectAndWait();
        service->disconnect();
        QTRY_COMPARE(server->webSocketCount(), 0);
        await(service->connect());
        QTRY_COMPARE(server->webSocketCount(), 1);
        server->sendJson("t", QJsonObject{});
        QTRY_COMPARE(calls, 1);
    }
};

KIVO_TEST(TestWebSocketService)
#include "test_websocket_service.moc"
