#include "fake_api_server.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace kivo::test;

namespace {

// Writes raw bytes and returns what the server sends, once a reply's head has come or it closed.
QByteArray exchange(quint16 port, const QByteArray &request) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
    const bool done = QTest::qWaitFor(
        [&] { return answer.contains("\r\n\r\n") || socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    return done ? answer : QByteArray();
}

QByteArray get(const QByteArray &path) { return "GET /api" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

} // namespace

class TestFakeApiServer : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        server->setReply("POST", "/echo", FakeReply::ok());
        server->setReply("GET", "/ping", FakeReply::ok());
    }
    void cleanup() { server.reset(); }

    void untrustworthyLengthIsRefused_data() {
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<int>("status");
        QTest::newRow("negative") << QByteArray("-1000") << 400;
        QTest::newRow("minus one") << QByteArray("-1") << 400;
        QTest::newRow("overflowing") << QByteArray("99999999999999999999") << 400;
        QTest::newRow("not a number") << QByteArray("12abc") << 400;
        QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807") << 413;
        QTest::newRow("over the body cap") << QByteArray("11") << 413;
    }
    void untrustworthyLengthIsRefused() {
        QFETCH(QByteArray, length);
        QFETCH(int, status);
        server->setMaxBodyBytes(10);
        const QByteArray answer =
            exchange(server->port(), "POST /api/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + length +
                                         "\r\n\r\n{}\r\n\r\nGET /api/ping HTTP/1.1\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer.constData());
        QCOMPARE(server->requests().size(), 0);

        // The server goes on serving other connections.
        QVERIFY(exchange(server->port(), get("/ping")).startsWith("HTTP/1.1 200 "));
        QCOMPARE(server->requestCount("/ping"), 1);
    }

    void onlyTheLatestRequestsAreKept() {
        server->setRecordLimit(3);
        QSignalSpy received(server.get(), &FakeApiServer::requestReceived);
        for (const char *path : {"/r0", "/r1", "/r2", "/r3", "/r4"})
            exchange(server->port(), get(path));
        QCOMPARE(received.size(), 5);
        QStringList kept;
        for (const auto &request : server->requests())
            kept.append(request.path);
        QCOMPARE(kept, (QStringList{"/r2", "/r3", "/r4"}));
    }
};

KIVO_TEST(TestFakeApiServer)
#include "test_fake_api_server.moc"
