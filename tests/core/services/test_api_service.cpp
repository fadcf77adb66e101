#include "api_test_bed.h"
#include "generous_waits.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/channel/channel_api.h"
#include "models/pagination.h"
#include "services/api_exception.h"
#include "utils/json_text.h"
#include "utils/type_converter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

constexpr qint64 kReplyBound = 2 * 1024 * 1024;

// An envelope whose text payload makes it `size` bytes long.
QByteArray envelopeOfSize(qint64 size) {
    const QByteArray head = "{\"status\":200,\"message\":\"ok\",\"body\":\"";
    const QByteArray tail = "\"}";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// Hands out an envelope of `size` bytes (endless when negative) in pieces of at most 64 KB, made as they are
// asked for; `produced` counts what the server was given to send.
std::function<QByteArray()> pieces(qint64 size, std::shared_ptr<qint64> produced) {
    return [size, produced]() {
        constexpr qint64 kPiece = 64 * 1024;
        const QByteArray head = envelopeOfSize(40).chopped(3);
        const QByteArray tail = "\"}";
        QByteArray piece;
        if (*produced == 0)
            piece = head;
        else if (size < 0 || *produced < size - tail.size())
            piece = QByteArray(size < 0 ? kPiece : std::min(kPiece, size - tail.size() - *produced), 'x');
        else if (*produced < size)
            piece = tail;
        *produced += piece.size();
        return piece;
    };
}

} // namespace

class TestApiService : public QObject, ApiTestBed {
    Q_OBJECT

    FakeSession session;

private slots:
    void init() {
        QVERIFY(startApi());
        session = FakeSession{};
        api->setSession(&session);
    }
    void cleanup() { stopApi(); }

    void getSendsQueryInCallerOrderWithNullAsText() {
        server->setReply("GET", "/x", FakeReply::ok());
        await(api->get("/x", QueryParams{{"b", 2}, {"a", QVariant()}, {"c", true}, {"d", 2.0}}));
        const auto request = server->lastRequest("/x");
        QVERIFY(request);
        QCOMPARE(request->query.toString(), QStringLiteral("b=2&a=null&c=true&d=2"));
    }

    // The server reads the query as a form does: "+" is a blank and %XX a byte. Every value must
    // arrive exactly as the caller gave it.
    void queryValuesKeepReservedCharacters_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plus") << "1+1";
        QTest::newRow("blank") << "a b";
        QTest::newRow("ampersand and equals") << "a&b=c";
        QTest::newRow("percent") << "100%";
        QTest::newRow("percent escape") << "%41%2B";
        QTest::newRow("hash") << "#tag";
        QTest::newRow("path and query marks") << "/?:@";
        QTest::newRow("sub-delimiters") << "!$'()*,;";
        QTest::newRow("unreserved") << "~-._";
        QTest::newRow("chinese") << QStringLiteral("柯沃 1+1");
    }
    void queryValuesKeepReservedCharacters() {
        QFETCH(QString, value);
        server->setReply("GET", "/user/searchUser", FakeReply::ok());
        await(api->get("/user/searchUser", QueryParams{{"searchText", value}, {value, 1}}));
        const auto request = server->lastRequest("/user/searchUser");
        QVERIFY(request);
        const QStringList pairs = request->query.query(QUrl::FullyEncoded).split('&');
        QCOMPARE(pairs.size(), 2);
        const auto formDecoded = [](QString text) {
            return QUrl::fromPercentEncoding(text.replace('+', ' ').toUtf8());
        };
        QCOMPARE(formDecoded(pairs[0].section('=', 0, 0)), QStringLiteral("searchText"));
        QCOMPARE(formDecoded(pairs[0].section('=', 1)), value);
        QCOMPARE(formDecoded(pairs[1].section('=', 0, 0)), value);
        QCOMPARE(formDecoded(pairs[1].section('=', 1)), QStringLiteral("1"));
    }

    void getWithoutQueryKeepsThePathQuery() {
        server->setReply("GET", "/x", FakeReply::ok());
        await(api->get("/x?keep=1"));
        QCOMPARE(server->lastRequest("/x")->query.toString(), QStringLiteral("keep=1"));
    }

    void headersFollowTheToken_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("signed in") << std::optional<QString>("abc") << QByteArray("Bearer abc");
        QTest::newRow("empty stored token") << std::optional<QString>("") << QByteArray("Bearer ");
        QTest::newRow("signed out") << std::optional<QString>() << QByteArray();
    }
    void headersFollowTheToken() {
        QFETCH(std::optional<QString>, token);
        QFETCH(QByteArray, authorization);
        session.storedToken = token;
        server->setReply("POST", "/y", FakeReply::ok());
        await(api->post("/y"));
        const auto request = server->lastRequest("/y");
        QCOMPARE(request->header("content-type"), QByteArray("application/json"));
        QCOMPARE(request->headers.contains("authorization"), !authorization.isNull());
        QCOMPARE(request->header("authorization"), authorization);
    }

    void postBodyKinds_data() {
        QTest::addColumn<std::optional<QJsonValue>>("body");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("absent") << std::optional<QJsonValue>() << QByteArray("{}");
        QTest::newRow("object") << std::optional<QJsonValue>(QJsonObject{{"a", 1}}) << QByteArray(R"({"a":1})");
        QTest::newRow("list") << std::optional<QJsonValue>(QJsonArray{1, "x"}) << QByteArray(R"([1,"x"])");
        QTest::newRow("text") << std::optional<QJsonValue>(QJsonValue("hi")) << QByteArray(R"("hi")");
        QTest::newRow("number") << std::optional<QJsonValue>(QJsonValue(5)) << QByteArray("5");
    }
    void postBodyKinds() {
        QFETCH(std::optional<QJsonValue>, body);
        QFETCH(QByteArray, sent);
        server->setReply("POST", "/p", FakeReply::ok());
        await(api->post("/p", body));
        QCOMPARE(server->lastRequest("/p")->body, sent);
    }

    void successPayloads_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("no body") << QByteArray(R"({"status":200,"message":"ok"})") << QJsonValue(true);
        QTest::newRow("null body") << QByteArray(R"({"status":200,"message":"ok","body":null})") << QJsonValue(true);
        QTest::newRow("false") << QByteArray(R"({"status":200,"message":"ok","body":false})") << QJsonValue(false);
        QTest::newRow("empty list") << QByteArray(R"({"status":200,"message":"ok","body":[]})")
                                    << QJsonValue(QJsonArray());
        QTest::newRow("text") << QByteArray(R"({"status":200,"message":"ok","body":"t"})") << QJsonValue("t");
        QTest::newRow("object") << QByteArray(R"({"status":200,"message":"ok","body":{"k":1}})")
                                << QJsonValue(QJsonObject{{"k", 1}});
    }
    void successPayloads() {
        QFETCH(QByteArray, reply);
        QFETCH(QJsonValue, expected);
        server->setReply("GET", "/s", FakeReply::raw(reply, 200, "application/json"));
        QCOMPARE(await(api->get("/s")), expected);
        QVERIFY(toasts->toasts.isEmpty());
    }

    void httpStatusLineIsIgnored() {
        server->setReply("GET", "/s", FakeReply::ok(QJsonValue(7)).withHttpStatus(500));
        QCOMPARE(await(api->get("/s")), QJsonValue(7));
        QVERIFY(toasts->toasts.isEmpty());
    }

    void malformedEnvelopesFailWithAToast_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("missing message") << QByteArray(R"({"status":200,"body":{}})");
        QTest::newRow("message not text") << QByteArray(R"({"status":200,"message":3})");
        QTest::newRow("status not integer") << QByteArray(R"({"status":"200","message":"ok"})");
        QTest::newRow("fractional status") << QByteArray(R"({"status":200.5,"message":"ok"})");
        QTest::newRow("not an object") << QByteArray(R"([1,2])");
        QTest::newRow("not json") << QByteArray("<html>");
    }
    void malformedEnvelopesFailWithAToast() {
        QFETCH(QByteArray, reply);
        server->setReply("GET", "/m", FakeReply::raw(reply, 200, "application/json"));
        const auto error = awaitFailure<JsonError>(api->get("/m"));
        QVERIFY(error);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{*error});
    }

    void otherStatusToastsTheMessageAndRethrows() {
        server->setReply("POST", "/e", FakeReply::fail(500, QStringLiteral("服务器开小差了")));
        try {
            await(api->post("/e"));
            QFAIL("no exception");
        } catch (const ApiException &e) {
            QCOMPARE(e.message(), QStringLiteral("服务器开小差了"));
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("服务器开小差了"));
            QVERIFY(!e.isSilent());
        }
        QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("服务器开小差了")});
        QCOMPARE(session.logouts, 0);
    }

    void status501IsSilent() {
        server->setReply("GET", "/q", FakeReply::fail(501, QStringLiteral("静默")));
        try {
            await(api->get("/q"));
            QFAIL("no exception");
        } catch (const ApiException &e) {
            QVERIFY(e.isSilent());
            QCOMPARE(e.message(), QStringLiteral("静默"));
        }
        QVERIFY(toasts->toasts.isEmpty());
    }

    // A request the member started shows its failure; the quiet form fails to its caller alone.
    void quietRequestsFailWithoutAToast_data() {
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("failure");
        for (const bool quiet : {false, true})
            for (const char *failure : {"envelope", "malformed", "transport", "not sendable"})
                QTest::addRow("%s, %s", quiet ? "quiet" : "loud", failure) << quiet << QString::fromLatin1(failure);
    }
    void quietRequestsFailWithoutAToast() {
        QFETCH(bool, quiet);
        QFETCH(QString, failure);
        ApiService &client = quiet ? api->quiet() : *api;
        std::optional<QString> error;
        if (failure == "envelope") {
            server->setReply("GET", "/q", FakeReply::fail(500, QStringLiteral("服务器开小差了")));
            error = awaitFailure<ApiException>(client.get("/q"));
        } else if (failure == "malformed") {
            server->setReply("POST", "/q", FakeReply::raw("<html>", 200, "application/json"));
            error = awaitFailure<JsonError>(client.post("/q"));
        } else if (failure == "transport") {
            const QString base = server->baseUrl();
            server.reset(); // nothing listens any more
            api->setBaseUrl(base);
            error = awaitFailure<NetworkError>(client.get("/q"));
        } else {
            // A dot segment is refused before anything is sent.
            error = awaitFailure<ApiException>(ChannelApi(client).getChannel(QStringLiteral("..")));
            QCOMPARE(*error, QStringLiteral("参数无效"));
        }
        QVERIFY(error);
        QCOMPARE(toasts->texts(ToastType::error), quiet ? QStringList() : QStringList{*error});
    }

    // A 401 of either form signs out and announces it before the caller sees the failure.
    // The member hears of it once: the server's words for a request the member made, else that the session
    // expired; a request that carried no token had no session to lose.
    void status401SignsOutAndAnnouncesIt_data() {
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QStringList>("shown");
        const QStringList server{QStringLiteral("请重新登录")};
        const QStringList expired{QStringLiteral("登录已过期，请重新登录")};
        QTest::newRow("loud") << false << std::optional<QString>() << server;
        QTest::newRow("loud with a token") << false << std::optional<QString>("abc") << server;
        QTest::newRow("quiet") << true << std::optional<QString>() << QStringList();
        QTest::newRow("quiet with a token") << true << std::optional<QString>("abc") << expired;
    }
    void status401SignsOutAndAnnouncesIt() {
        QFETCH(bool, quiet);
        QFETCH(std::optional<QString>, token);
        QFETCH(QStringList, shown);
        session.storedToken = token;
        ApiService &client = quiet ? api->quiet() : *api;
        server->setReply("GET", "/u", FakeReply::fail(401, QStringLiteral("请重新登录")));
        QStringList order;
        session.onLogout = [&] { order << "logout"; };
        QObject alive; // the connection ends before what it captures
        connect(api.get(), &ApiService::sessionExpired, &alive, [&] { order << "announced"; });
        QVERIFY(awaitFailure<ApiException>(client.get("/u")));
        order << "caller";
        QCOMPARE(order, (QStringList{"logout", "announced", "caller"}));
        QCOMPARE(toasts->texts(ToastType::error), shown);
    }

    void transportFailureToasts() {
        const QString base = server->baseUrl();
        server.reset(); // nothing listens any more
        api->setBaseUrl(base);
        const auto error = awaitFailure<NetworkError>(api->get("/gone"));
        QVERIFY(error);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{*error});
    }

    void unansweredRequestTimesOutLikeATransportError() {
        api->setTimeoutMs(300);
        server->setReply("GET", "/slow", FakeReply::silence());
        const auto error = awaitFailure<NetworkError>(api->get("/slow"));
        QVERIFY(error);
        QCOMPARE(*error, QStringLiteral("网络请求超时"));
        QCOMPARE(toasts->texts(ToastType::error).size(), 1);
    }

    void requestsInFlightFailWhenTheClientGoes() {
        server->setReply("GET", "/slow", FakeReply::silence());
        std::optional<QString> failure;
        bool finished = false;
        auto waiting = [](ApiService *client, std::optional<QString> *failure, bool *finished) -> QCoro::Task<void> {
            try {
                auto call = client->get(QStringLiteral("/slow"));
                co_await call;
            } catch (const NetworkError &e) {
                *failure = QString::fromUtf8(e.what());
            }
            *finished = true;
        }(api.get(), &failure, &finished);
        QTRY_COMPARE(server->requests("/slow").size(), 1);
        api.reset();
        QVERIFY(finished);
        QVERIFY(failure);
        QVERIFY(toasts->texts(ToastType::error).isEmpty());
    }

    // A reply is taken in up to the bound; past it the request fails once, clearly, as its bytes arrive, with
    // the server made to send little more than the bound. Large replies are parsed on a worker thread.
    void repliesAreBounded_data() {
        QTest::addColumn<qint64>("size"); // -1: endless
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QString>("failure"); // empty: the payload arrives whole
        const QString tooLarge = QStringLiteral("服务器返回的数据过大");
        QTest::newRow("at the bound, with its length") << kReplyBound << true << QString();
        QTest::newRow("just under the bound, chunked") << kReplyBound - 1 << false << QString();
        QTest::newRow("over the bound, with its length") << kReplyBound + 1 << true << tooLarge;
        QTest::newRow("far over the bound, chunked") << 256 * kReplyBound << false << tooLarge;
        QTest::newRow("endless, chunked") << qint64(-1) << false << tooLarge;
    }
    void repliesAreBounded() {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(QString, failure);
        api->setReplyReading({kReplyBound, 256 * 1024, {}});
        const auto produced = std::make_shared<qint64>(0);
        server->setReply("GET", "/big",
                         FakeReply::streamed(pieces(size, produced), announced ? size : std::optional<qint64>()));
        if (failure.isEmpty()) {
            const QJsonValue payload = await(api->get("/big"));
            QCOMPARE(payload, QJsonValue(QString(size - envelopeOfSize(40).size() + 1, 'x')));
            QVERIFY(toasts->toasts.isEmpty());
        } else {
            const auto error = awaitFailure<NetworkError>(api->get("/big"));
            QVERIFY(error);
            QCOMPARE(*error, failure);
            QCOMPARE(toasts->texts(ToastType::error), QStringList{failure});
            // Refused as it came: what the server got out is the bound and what the connection held.
            QVERIFY2(*produced < kReplyBound + 64 * 1024 * 1024, qPrintable(QString::number(*produced)));
        }
        // The client goes on working.
        server->setReply("GET", "/small", FakeReply::ok(3));
        QCOMPARE(await(api->get("/small")), QJsonValue(3));
    }

    // A large reply is parsed away from the event loop: a timer of this thread fires while the parse runs.
    void largeRepliesParseWhileTheEventLoopTurns() {
        const auto parsing = std::make_shared<std::atomic<bool>>(false);
        const auto ticked = std::make_shared<QSemaphore>();
        const auto tickedDuringParse = std::make_shared<std::atomic<bool>>(false);
        ApiService::ReplyReading reading{kReplyBound, 1024, {}};
        reading.parser = [parsing, ticked, tickedDuringParse](const QByteArray &text, QJsonParseError *error) {
            parsing->store(true);
            tickedDuringParse->store(ticked->tryAcquire(1, kWaitBoundMs));
            parsing->store(false);
            return JsonText::parse(text, error);
        };
        api->setReplyReading(reading);
        QJsonArray list;
        for (int i = 0; i < 2000; ++i)
            list.append(QJsonObject{{"id", QString::number(i)}, {"name", QStringLiteral("服务器 %1").arg(i)}});
        server->setReply("GET", "/servers", FakeReply::ok(list));
        QTimer tick;
        QObject alive; // the connection ends before what it captures
        connect(&tick, &QTimer::timeout, &alive, [&] {
            if (parsing->load() && ticked->available() == 0)
                ticked->release();
        });
        tick.start(0);
        QCOMPARE(await(api->get("/servers")), QJsonValue(list));
        QVERIFY(tickedDuringParse->load());
        // A small reply still parses where it arrived.
        server->setReply("GET", "/one", FakeReply::ok(1));
        QCOMPARE(await(api->get("/one")), QJsonValue(1));
    }

    // The client going away while a large reply is parsed fails its caller at once, without a toast.
    void aParseInFlightFailsWhenTheClientGoes() {
        const auto release = std::make_shared<QSemaphore>();
        const auto started = std::make_shared<std::atomic<bool>>(false);
        ApiService::ReplyReading reading{kReplyBound, 1024, {}};
        reading.parser = [release, started](const QByteArray &text, QJsonParseError *error) {
            started->store(true);
            release->tryAcquire(1, kWaitBoundMs);
            return JsonText::parse(text, error);
        };
        api->setReplyReading(reading);
        server->setReply("GET", "/large", FakeReply::ok(QString(4096, 'y')));
        std::optional<QString> failure;
        bool finished = false;
        auto waiting = [](ApiService *client, std::optional<QString> *failure, bool *finished) -> QCoro::Task<void> {
            try {
                auto call = client->get(QStringLiteral("/large"));
                co_await call;
            } catch (const NetworkError &e) {
                *failure = QString::fromUtf8(e.what());
            }
            *finished = true;
        }(api.get(), &failure, &finished);
        QTRY_VERIFY(started->load());
        api.reset();
        QVERIFY(finished);
        QVERIFY(failure);
        QVERIFY(toasts->texts(ToastType::error).isEmpty());
        release->release();
        QTRY_VERIFY(QThreadPool::globalInstance()->activeThreadCount() == 0);
    }

    void paginationResult_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("isNested");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<bool>("fails");
        QTest::newRow("full") << QByteArray(
                                     R"({"list":[{"v":1},{"v":2}],"isNested":true,"totalPages":4,"totalCount":9})")
                              << 2 << true << 4 << false;
        QTest::newRow("list is text") << QByteArray(R"({"list":"x"})") << 0 << false << 0 << false;
        QTest::newRow("empty object") << QByteArray("{}") << 0 << false << 0 << false;
        QTest::newRow("totalCount text") << QByteArray(R"({"list":[],"totalCount":"3"})") << 0 << false << 0 << true;
    }
    void paginationResult() {
        QFETCH(QByteArray, json);
        QFETCH(int, count);
        QFETCH(bool, isNested);
        QFETCH(int, totalPages);
        QFETCH(bool, fails);
        const auto object = QJsonDocument::fromJson(json).object();
        auto convert = [](const QJsonObject &o) { return o.value("v").toInt(); };
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(JsonError, PaginationResult<int>::fromJson(object, convert));
            return;
        }
        const auto page = PaginationResult<int>::fromJson(object, convert);
        QCOMPARE(page.list.size(), count);
        QCOMPARE(page.isNested, isNested);
        QCOMPARE(page.totalPages, totalPages);
        const PaginationParams params{2, 20};
        QCOMPARE(params.toJson(), (QJsonObject{{"currentPage", 2}, {"pageSize", 20}}));
    }

    void typeConverter_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<QString>("asString");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0) << QString();
        QTest::newRow("int") << QJsonValue(42) << qint64(42) << QStringLiteral("42");
        QTest::newRow("text int") << QJsonValue("17") << qint64(17) << QStringLiteral("17");
        QTest::newRow("text 12a") << QJsonValue("12a") << qint64(0) << QStringLiteral("12a");
        QTest::newRow("3.9") << QJsonValue(3.9) << qint64(3) << QStringLiteral("3.9");
        QTest::newRow("-3.9") << QJsonValue(-3.9) << qint64(-3) << QStringLiteral("-3.9");
        QTest::newRow("bool") << QJsonValue(true) << qint64(0) << QStringLiteral("true");
    }
    void typeConverter() {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, asInt);
        QFETCH(QString, asString);
        QCOMPARE(TypeConverter::parseInt(value), asInt);
        QCOMPARE(TypeConverter::parseString(value), asString);
    }
};

KIVO_TEST(TestApiService)
#include "test_api_service.moc"
