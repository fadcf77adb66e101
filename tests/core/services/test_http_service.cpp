#include "fake_signed_in_user.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "models/channel/channel_invite_info.h"
#include "services/local/http_service.h"
#include "services/local/invitation_presenter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

using namespace kivo;
using namespace kivo::test;

namespace {

const QByteArray kSite = "http://127.0.0.1:8787";

struct HttpAnswer {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool closed = false;

    QByteArray header(const QByteArray &name) const {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Writes one raw request on a connected socket and reads until the server closes.
HttpAnswer exchange(QTcpSocket &socket, const QByteArray &request) {
    socket.write(request);
    QByteArray raw;
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        closed.wait(5000);
    raw += socket.readAll();
    HttpAnswer answer;
    answer.closed = !closed.isEmpty() || socket.state() == QAbstractSocket::UnconnectedState;
    const auto end = raw.indexOf("\r\n\r\n");
    const auto lines = raw.left(end).split('\n');
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto line = lines[i].trimmed();
        const auto colon = line.indexOf(':');
        answer.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    answer.body = raw.mid(end + 4);
    return answer;
}

// Sends one raw HTTP request as a browser or curl would; `extraHeaders` are whole lines.
HttpAnswer send(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &origin,
                const QByteArray &body = {}, const QByteArray &extraHeaders = {}) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!origin.isNull())
        request += "Origin: " + origin + "\r\n";
    request += extraHeaders;
    if (method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    return exchange(socket, request);
}

QJsonObject httpServiceInvitation() {
    return QJsonObject{{"id", "i1"},
                       {"channelId", "c1"},
                       {"channelSonId", "cs1"},
                       {"code", "ABC123"},
                       {"userId", "u1"},
                       {"nickname", QStringLiteral("阿柯")},
                       {"headPortrait", ""},
                       {"channelName", "开黑群"},
                       {"channelIcon", ""},
                       {"channelOnlineNum", 3},
                       {"channelNum", 12}};
}

QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The head of an invitation post as the web page sends it, up to the blank line; `framing` is whole lines.
QByteArray invitationHead(const QByteArray &framing) {
    return "POST /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + kSite +
           "\r\nContent-Type: application/json\r\n" + framing + "\r\n";
}

#ifdef Q_OS_LINUX
// A figure of this process from /proc/self/status, in kB; -1 when missing.
qint64 processStatusKb(const QByteArray &field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak resident figure afresh from the current one; false where the system does not allow it.
bool restartPeakResident() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct FloodSender {
    std::atomic<qint64> sent{0};
    std::atomic<bool> cutOff{false}; // the server closed or reset the connection
    std::atomic<bool> done{false};
};

// One sender of a request that never ends: the head, then body bytes until `limit` or until the server cuts
// it off. A blocking socket on a thread of its own: what it sends costs this process no memory, so the
// process's growth is the server's.
void sendEndlessRequest(quint16 port, QByteArray head, qint64 limit, FloodSender *out) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Only ends a hang: a server that neither reads nor closes.
    timeval bound{kWaitBoundMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        const std::string chunk(64 * 1024, ' ');
        qint64 headSent = 0;
        while (headSent < head.size()) {
            const auto n = ::send(fd, head.constData() + headSent, size_t(head.size() - headSent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            headSent += n;
        }
        while (headSent == head.size() && out->sent < limit) {
            const auto n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                out->cutOff = errno == EPIPE || errno == ECONNRESET;
                break;
            }
            out->sent += n;
        }
    }
    ::close(fd);
    out->done = true;
}
#endif

class FakePresenter : public QObject, public InvitationPresenter {
    Q_OBJECT
public:
    bool bringToFront() override {
        ++raised;
        return foregroundWorks;
    }
    bool canPresent() const override { return context; }
    QCoro::Task<Outcome> handOver(QString code, std::chrono::milliseconds limit, StillWanted wanted) override {
        shown.append(code);
        limits.append(limit);
        lastWanted = wanted;
        if (hangs)
            co_await qCoro(this, &FakePresenter::released);
        co_return outcome;
    }

    int raised = 0;
    bool foregroundWorks = true;
    bool context = true;
    bool hangs = false;
    Outcome outcome{true, QString()};
    QStringList shown;
    QList<std::chrono::milliseconds> limits;
    StillWanted lastWanted;

signals:
    void released();
};

} // namespace

class TestHttpService : public QObject {
    Q_OBJECT

    FakeSignedInUser user;
    std::unique_ptr<FakePresenter> fake;
    std::unique_ptr<HttpService> service;

    quint16 port() const { return service->serverPort(); }

private slots:
    void init() {
        user.id = QStringLiteral("10001");
        fake = std::make_unique<FakePresenter>();
        service = std::make_unique<HttpService>(0, user);
        service->setAllowedOrigin(QString::fromUtf8(kSite));
        service->setPresenter(fake.get());
        await(service->start());
        QVERIFY(service->isRunning());
    }
    void cleanup() {
        // A hand-over still waited for ends before the presenter goes.
        emit fake->released();
        service.reset();
        fake.reset();
    }

    void preflightFromTheSiteIsAnsweredWithTheHeaders() {
        const auto answer = send(port(), "OPTIONS", "/showChannelInvite", kSite);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Access-Control-Allow-Origin"), kSite);
        QCOMPARE(answer.header("Access-Control-Allow-Methods"), QByteArray("POST"));
        QCOMPARE(answer.header("Access-Control-Allow-Headers"), QByteArray("Content-Type"));
        QCOMPARE(answer.header("Access-Control-Allow-Credentials"), QByteArray("true"));
        QCOMPARE(answer.header("Access-Control-Max-Age"), QByteArray("86400"));
        QCOMPARE(answer.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(answer.header("Connection"), QByteArray("close"));
        QVERIFY(answer.body.isEmpty());
        QVERIFY(answer.closed);
        QCOMPARE(fake->raised, 0);
    }

    void replies_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // null: no body expected

        const QByteArray valid = compact(httpServiceInvitation());
        QJsonObject withoutCount = httpServiceInvitation();
        withoutCount.remove("channelNum");
        QTest::newRow("GET of the path") << QByteArray("GET") << QByteArray("/showChannelInvite") << kSite
                                         << QByteArray() << 404 << QStringLiteral("接口不存在");
        QTest::newRow("POST elsewhere") << QByteArray("POST") << QByteArray("/other") << kSite << valid << 404
                                        << QStringLiteral("接口不存在");
        QTest::newRow("empty body") << QByteArray("POST") << QByteArray("/showChannelInvite") << kSite << QByteArray()
                                    << 400 << QStringLiteral("请求体为空");
        QTest::newRow("empty JSON list") << QByteArray("POST") << QByteArray("/showChannelInvite") << kSite
                                         << QByteArray("[]") << 400 << QStringLiteral("无效的 JSON 格式");
        QTest::newRow("not JSON") << QByteArray("POST") << QByteArray("/showChannelInvite") << kSite
                                  << QByteArray("{oops") << 400 << QStringLiteral("无效的 JSON 格式");
        QTest::newRow("foreign origin") << QByteArray("POST") << QByteArray("/showChannelInvite")
                                        << QByteArray("http://evil.invalid") << valid << 403 << QString();
        QTest::newRow("no origin") << QByteArray("POST") << QByteArray("/showChannelInvite") << QByteArray() << valid
                                   << 403 << QString();
        QTest::newRow("foreign preflight") << QByteArray("OPTIONS") << QByteArray("/showChannelInvite")
                                           << QByteArray("http://127.0.0.2:8787") << QByteArray() << 403 << QString();
    }
    void replies() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, origin);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        const auto answer = send(port(), method, path, origin, body);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Access-Control-Allow-Origin"), kSite);
        QCOMPARE(answer.header("Content-Length").toInt(), answer.body.size());
        QVERIFY(answer.closed);
        if (message.isNull()) {
            QVERIFY(answer.body.isEmpty());
        } else {
            QCOMPARE(answer.json(), (QJsonObject{{"success", false}, {"message", message}}));
        }
        QCOMPARE(fake->raised, 0);
        QVERIFY(fake->shown.isEmpty());
    }

    void duplicateOriginIsRefused_data() {
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("site, then another") << QByteArray("http://evil.invalid");
        QTest::newRow("site twice") << kSite;
    }
    void duplicateOriginIsRefused() {
        QFETCH(QByteArray, second);
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(httpServiceInvitation()),
                                 "Origin: " + second + "\r\n");
        QCOMPARE(answer.status, 403);
        QVERIFY(answer.body.isEmpty());
        QCOMPARE(fake->raised, 0);
        QVERIFY(fake->shown.isEmpty());
    }

    void onlyCodesOfTheSiteFormAreShown_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("letters and digits") << QStringLiteral("ABC123") << true;
        QTest::newRow("dash and underscore") << QStringLiteral("a-b_C9") << true;
        QTest::newRow("64 characters") << QString(64, u'k') << true;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("two dots") << QStringLiteral("..") << false;
        QTest::newRow("encoded dots") << QStringLiteral("%2e%2e") << false;
        QTest::newRow("slash") << QStringLiteral("../../user/logout") << false;
        QTest::newRow("query") << QStringLiteral("abc?x=1") << false;
        QTest::newRow("space") << QStringLiteral("ab c") << false;
        QTest::newRow("not ASCII") << QStringLiteral("邀请码") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("65 characters") << QString(65, u'k') << false;
    }
    void onlyCodesOfTheSiteFormAreShown() {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        QJsonObject body = httpServiceInvitation();
        body.insert("code", code);
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(body));
        if (accepted) {
            QCOMPARE(answer.status, 200);
            QCOMPARE(fake->shown, QStringList{code});
            return;
        }
        QCOMPARE(answer.status, 500);
        QVERIFY(answer.json().value("message").toString().startsWith(QStringLiteral("处理请求失败: ")));
        QCOMPARE(fake->raised, 0);
        QVERIFY(fake->shown.isEmpty());
    }

    void connectionsBeyondTheCapAreClosed() {
        await(service->stop());
        service->setMaxConnections(2);
        await(service->start());
        QTcpSocket held[2];
        for (auto &socket : held) {
            socket.connectToHost(QHostAddress::LocalHost, port());
            QVERIFY(socket.waitForConnected(5000));
        }
        QTcpSocket extra;
        extra.connectToHost(QHostAddress::LocalHost, port());
        QTRY_COMPARE(extra.state(), QAbstractSocket::UnconnectedState);

        // The held ones are still served, and each answered one frees its place.
        const QByteArray preflight = "OPTIONS / HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + kSite + "\r\n\r\n";
        QCOMPARE(exchange(held[0], preflight).status, 200);
        QTRY_COMPARE(send(port(), "OPTIONS", "/", kSite).status, 200);
        QCOMPARE(exchange(held[1], preflight).status, 200);
    }

    void idleConnectionsAreClosed_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half the headers") << QByteArray("POST /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        QTest::newRow("part of the body") << QByteArray("POST /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                        "Origin: " +
                                                        kSite + "\r\nContent-Length: 100\r\n\r\n{");
    }
    void idleConnectionsAreClosed() {
        QFETCH(QByteArray, sent);
        await(service->stop());
        service->setIdleTimeoutMs(50);
        await(service->start());
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(sent);
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(fake->shown.isEmpty());
    }

    // A request the web page never sends is answered from its head and closed, before its body is read: a
    // stated length over the bound, a body of no stated length, a head that never ends.
    void refusedFromTheHead_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        const QByteArray bound = QByteArray::number(HttpService::kMaxBodyBytes);
        const QByteArray over = QByteArray::number(HttpService::kMaxBodyBytes + 1);
        QTest::newRow("4 GB stated") << invitationHead("Content-Length: 4000000000\r\n") << 413;
        QTest::newRow("a length no number holds")
            << invitationHead("Content-Length: 99999999999999999999999\r\n") << 400;
        QTest::newRow("one byte over") << invitationHead("Content-Length: " + over + "\r\n") << 413;
        QTest::newRow("lower-case name") << invitationHead("content-length: 4000000000\r\n") << 413;
        QTest::newRow("negative") << invitationHead("Content-Length: -1\r\n") << 400;
        QTest::newRow("chunked") << invitationHead("Transfer-Encoding: chunked\r\n") + "10000000\r\n{" << 411;
        QTest::newRow("chunked with a length")
            << invitationHead("Transfer-Encoding: chunked\r\nContent-Length: " + bound + "\r\n") << 400;
        QTest::newRow("a head that never ends")
            << invitationHead({}).chopped(2) + QByteArray("X-Filler: ").append(HttpService::kMaxHeadBytes, 'x') << 431;
    }
    void refusedFromTheHead() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        QVERIFY(socket.waitForConnected(5000));
        const auto answer = exchange(socket, request);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Access-Control-Allow-Origin"), kSite);
        QCOMPARE(answer.header("Connection"), QByteArray("close"));
        QCOMPARE(answer.header("Content-Length"), QByteArray("0"));
        QVERIFY(answer.closed);
        QCOMPARE(fake->raised, 0);
    }

    // The bound leaves room for any invitation: one padded to it whole is still shown.
    void anInvitationUpToTheBoundIsShown() {
        QByteArray body = compact(httpServiceInvitation());
        body.append(HttpService::kMaxBodyBytes - body.size(), ' ');
        const QByteArray head = "Origin: " + kSite + "\r\nX-Padding: " + QByteArray(8 * 1024, 'p') + "\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        QVERIFY(socket.waitForConnected(5000));
        // Sent in pieces, as a slow sender would: the head is judged once it is whole.
        const QByteArray request =
            "POST /showChannelInvite HTTP/1.1\r\nHost: 127.0.0.1\r\n" + head +
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        const qsizetype last = request.size() - 1;
        for (qsizetype at = 0; at < last; at += 1000) {
            socket.write(request.mid(at, qMin<qsizetype>(1000, last - at)));
            QVERIFY(socket.waitForBytesWritten(5000));
            QCoreApplication::processEvents();
        }
        const auto answer = exchange(socket, request.mid(last));
        QCOMPARE(answer.status, 200);
        QCOMPARE(fake->shown, QStringList{QStringLiteral("ABC123")});
    }

#ifdef Q_OS_LINUX
    // Sixteen connections, as many as the server takes, each stating 4 GB and sending as fast as loopback
    // goes: every one is cut off and the client's memory stays where it was.
    void sixteenEndlessPostsLeaveMemoryAlone_data() {
        QTest::addColumn<QByteArray>("framing");
        QTest::newRow("4 GB stated") << QByteArray("Content-Length: 4000000000\r\n");
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: chunked\r\n");
        QTest::newRow("2 bytes stated, more sent") << QByteArray("Content-Length: 2\r\n");
    }
    void sixteenEndlessPostsLeaveMemoryAlone() {
        QFETCH(QByteArray, framing);
        await(service->stop());
        // Only an answer ends a connection here, not the idle timer.
        service->setIdleTimeoutMs(10 * kWaitBoundMs);
        await(service->start());
        QCOMPARE(send(port(), "POST", "/showChannelInvite", kSite, compact(httpServiceInvitation())).status, 200);
        constexpr qint64 kOffered = 16 * 1024 * 1024; // per connection
        const QByteArray head = invitationHead(framing);
        const bool peak = restartPeakResident();
        const qint64 before = processStatusKb(peak ? "VmHWM" : "VmRSS");
        std::vector<std::unique_ptr<FloodSender>> senders;
        std::vector<std::thread> threads;
        for (int i = 0; i < HttpService::kDefaultMaxConnections; ++i) {
            senders.push_back(std::make_unique<FloodSender>());
            threads.emplace_back(sendEndlessRequest, port(), head, kOffered, senders.back().get());
        }
        const auto allDone = [&] {
            return std::all_of(senders.cbegin(), senders.cend(), [](const auto &s) { return s->done.load(); });
        };
        const bool finished = QTest::qWaitFor(allDone, 2 * kWaitBoundMs);
        for (auto &thread : threads)
            thread.join();
        QVERIFY(finished);
        const qint64 after = processStatusKb(peak ? "VmHWM" : "VmRSS");
        qint64 sent = 0;
        for (const auto &sender : senders)
            sent += sender->sent;
        qInfo("16 endless posts: %lld kB accepted by the system, the client grew by %lld kB", sent / 1024,
              after - before);
        for (const auto &sender : senders)
            QVERIFY(sender->cutOff);
        QVERIFY2(after - before < 32 * 1024, QByteArray::number(after - before).constData());
        // Every place is free again: as many connections as the server takes are all served.
        std::vector<std::unique_ptr<QTcpSocket>> next;
        for (int i = 0; i < HttpService::kDefaultMaxConnections; ++i) {
            next.push_back(std::make_unique<QTcpSocket>());
            next.back()->connectToHost(QHostAddress::LocalHost, port());
            QVERIFY(next.back()->waitForConnected(5000));
        }
        const QByteArray preflight = "OPTIONS / HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + kSite + "\r\n\r\n";
        for (auto &socket : next)
            QCOMPARE(exchange(*socket, preflight).status, 200);
    }
#endif

    void missingKeyFailsWithTheHandlingPrefix() {
        QJsonObject body = httpServiceInvitation();
        body.remove("channelNum");
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(body));
        QCOMPARE(answer.status, 500);
        QCOMPARE(answer.json().value("success"), QJsonValue(false));
        QVERIFY(answer.json().value("message").toString().startsWith(QStringLiteral("处理请求失败: ")));
        QVERIFY(fake->shown.isEmpty());
    }

    void handOverPassesOnlyTheCode() {
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(httpServiceInvitation()));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json(), (QJsonObject{{"success", true}}));
        QCOMPARE(answer.header("Content-Length").toInt(), answer.body.size());
        QCOMPARE(fake->raised, 1);
        QCOMPARE(fake->shown, QStringList{QStringLiteral("ABC123")});
    }

    void withoutContextTheDialogCannotShow() {
        fake->context = false;
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(httpServiceInvitation()));
        QCOMPARE(answer.status, 500);
        QCOMPARE(answer.json(),
                 (QJsonObject{{"success", false}, {"message", QStringLiteral("无法显示邀请弹窗：上下文不存在")}}));
        QVERIFY(fake->shown.isEmpty());
    }

    void refusedForegroundStillShowsTheInvitation() {
        fake->foregroundWorks = false;
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(httpServiceInvitation()));
        QCOMPARE(answer.status, 500);
        QCOMPARE(answer.json(), (QJsonObject{{"success", true}}));
        QCOMPARE(fake->shown.size(), 1);
    }

    // The web page learns whether the invitation showed: the answer waits for the presenter's outcome.
    void theAnswerSaysWhetherTheInvitationShowed_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("shown") << true << QString() << 200 << QJsonObject{{"success", true}};
        QTest::newRow("unknown code") << false << QStringLiteral("邀请码无效或已过期") << 500
                                      << QJsonObject{{"success", false},
                                                     {"message", QStringLiteral("处理请求失败: 邀请码无效或已过期")}};
    }
    void theAnswerSaysWhetherTheInvitationShowed() {
        QFETCH(bool, shown);
        QFETCH(QString, failure);
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        fake->outcome = {shown, failure};
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(httpServiceInvitation()));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.json(), body);
        QCOMPARE(answer.header("Content-Length").toInt(), answer.body.size());
        QVERIFY(answer.closed);
        QCOMPARE(fake->limits,
                 QList<std::chrono::milliseconds>{std::chrono::milliseconds(HttpService::kDefaultAnswerTimeoutMs)});
    }

    // A hand-over that never ends is answered as failed soon after its limit, and what it finds afterwards is no
    // longer wanted.
    void aHandOverThatHangsIsAnsweredInTime() {
        await(service->stop());
        service->setAnswerTimeoutMs(50);
        await(service->start());
        fake->hangs = true;
        const auto answer = send(port(), "POST", "/showChannelInvite", kSite, compact(httpServiceInvitation()));
        QCOMPARE(answer.status, 500);
        QCOMPARE(answer.json(),
                 (QJsonObject{{"success", false}, {"message", QStringLiteral("处理请求失败: 获取邀请信息超时")}}));
        QVERIFY(answer.closed);
        QCOMPARE(fake->limits, QList<std::chrono::milliseconds>{std::chrono::milliseconds(50)});
        QVERIFY(fake->lastWanted);
        QVERIFY(!fake->lastWanted());
    }

    // Signing out stops the server: a hand-over still under way may show nothing after it.
    void aHandOverIsNotWantedOnceTheServerStops() {
        fake->hangs = true;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port());
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray body = compact(httpServiceInvitation());
        socket.write(invitationHead("Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body);
        QTRY_COMPARE(fake->shown.size(), 1);
        QVERIFY(fake->lastWanted());
        QTest::ignoreMessage(QtDebugMsg, "HTTP服务器已停止");
        await(service->stop());
        QVERIFY(!fake->lastWanted());
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }

    void stopClosesThePortAndStartingAgainWorks() {
        const quint16 was = port();
        QTest::ignoreMessage(QtDebugMsg, "HTTP服务器已停止");
        await(service->stop());
        QVERIFY(!service->isRunning());
        QCOMPARE(send(was, "OPTIONS", "/", kSite).status, 0);
        await(service->stop()); // a second stop does nothing
        await(service->start());
        QCOMPARE(send(port(), "OPTIONS", "/", kSite).status, 200);
    }

    void signedOutStartsNothing() {
        await(service->stop());
        user.id.reset();
        await(service->start());
        QVERIFY(!service->isRunning());
    }

    void takenPortFailsWithTheCause() {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost));
        HttpService second(squatter.serverPort(), user);
        const auto error = awaitFailure<HttpServerError>(second.start());
        QVERIFY(error);
        QVERIFY(error->startsWith(QStringLiteral("HTTP服务器启动失败: ")));
        QVERIFY(error->size() > QStringLiteral("HTTP服务器启动失败: ").size());
        QVERIFY(!second.isRunning());
    }
};

KIVO_TEST(TestHttpService)
#include "test_http_service.moc"
