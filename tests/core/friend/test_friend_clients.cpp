#include "api_test_bed.h"
#include "core/services/fake_signed_in_user.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/friend/friend_ask_api.h"
#include "api/friend/friend_record_api.h"
#include "api/friend/friend_relation_api.h"
#include "api/friend/friend_session_api.h"
#include "api/user/user_blacklist_api.h"
#include "repositories/friend_session_repository.h"
#include "services/local/database_service_desktop.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject sessionJson(const QString &id, const QString &title) {
    return {{"id", id}, {"type", "friend"}, {"title", title}};
}
} // namespace

class TestFriendClients : public QObject, public ApiTestBed {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> documents;
    FakeSignedInUser user;
    std::unique_ptr<DatabaseServiceDesktop> database;
    std::unique_ptr<FriendSessionRepository> cache;

    QStringList cachedTitles() {
        QStringList titles;
        for (const FriendSession &s : await(cache->getAllSessions()))
            titles.append(s.title);
        titles.sort();
        return titles;
    }
    void seedCache() {
        FriendSession a = FriendSession::fromJson(sessionJson("s1", "阿柯"));
        FriendSession b = FriendSession::fromJson(sessionJson("s2", "小雨"));
        await(cache->saveSessions({a, b}));
    }

private slots:
    void init() {
        QVERIFY(startApi());
        documents = std::make_unique<QTemporaryDir>();
        user.id = QStringLiteral("10001");
        database = std::make_unique<DatabaseServiceDesktop>(user);
        database->setFolder(documents->filePath("kivo_db"));
        cache = std::make_unique<FriendSessionRepository>(*database);
        seedCache();
    }
    void cleanup() {
        cache.reset();
        database.reset();
        documents.reset();
        stopApi();
    }

    // What the list reply does to the cache: a non-empty list replaces it, anything else keeps it.
    void sessionListAndCache_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("returned");
        QTest::addColumn<QStringList>("cached");
        QTest::newRow("a list replaces") << FakeReply::ok(QJsonArray{sessionJson("s3", "老周")}) << 1
                                         << QStringList{"老周"};
        QTest::newRow("an empty list keeps") << FakeReply::ok(QJsonArray()) << 0 << QStringList{"小雨", "阿柯"};
        QTest::newRow("false keeps") << FakeReply::ok(false) << 0 << QStringList{"小雨", "阿柯"};
        QTest::newRow("an object keeps") << FakeReply::ok(QJsonObject{{"id", "s9"}}) << 0
                                         << QStringList{"小雨", "阿柯"};
    }
    void sessionListAndCache() {
        QFETCH(FakeReply, reply);
        QFETCH(int, returned);
        QFETCH(QStringList, cached);
        server->setReply("GET", "/friendSession/getSessionList", reply);
        FriendSessionApi api(*this->api, *cache);
        QCOMPARE(await(api.getSessionList()).size(), returned);
        QCOMPARE(cachedTitles(), cached);
    }

    void unreadableListLeavesTheCache() {
        server->setReply("GET", "/friendSession/getSessionList",
                         FakeReply::ok(QJsonArray{sessionJson("s3", "老周"), QJsonObject{{"title", 3}}}));
        FriendSessionApi api(*this->api, *cache);
        QVERIFY(awaitFailure<JsonError>(api.getSessionList()));
        QCOMPARE(cachedTitles(), (QStringList{"小雨", "阿柯"}));
        QVERIFY(toasts->toasts.isEmpty());
    }

    void itemUpdatesOnlyCachedRows() {
        FriendSessionApi api(*this->api, *cache);
        server->setReply("GET", "/friendSession/getSessionItem/s9", FakeReply::ok(sessionJson("s9", "新会话")));
        QCOMPARE(await(api.getSessionItem("s9"))->title, QStringLiteral("新会话"));
        server->setReply("GET", "/friendSession/getSessionItem/s1", FakeReply::ok(sessionJson("s1", "阿柯改名")));
        QCOMPARE(await(api.getSessionItem("s1"))->title, QStringLiteral("阿柯改名"));
        QCOMPARE(cachedTitles(), (QStringList{"小雨", "阿柯改名"}));
        server->setReply("GET", "/friendSession/getSessionItem/s2", FakeReply::ok());
        QVERIFY(!await(api.getSessionItem("s2")));
    }

    void closeDeletesTheRowFirst() {
        FriendSessionApi api(*this->api, *cache);
        QStringList cachedWhenAsked;
        server->setHandler("POST", "/friendSession/closeSession/s1",
                           [](const RecordedRequest &) { return FakeReply::fail(500, QStringLiteral("服务器错误")); });
        QObject alive; // the connection ends before what it captures
        connect(server.get(), &FakeApiServer::requestReceived, &alive,
                [&](const RecordedRequest &) { cachedWhenAsked = cachedTitles(); });
        QVERIFY(awaitFailure<ApiException>(api.closeSession("s1")));
        QCOMPARE(cachedWhenAsked, QStringList{"小雨"});
        QCOMPARE(cachedTitles(), QStringList{"小雨"});
        QCOMPARE(server->requestCount("/friendSession/closeSession/s1"), 1);
    }

    void createGroupSendsTheIds() {
        FriendSessionApi api(*this->api, *cache);
        server->setReply("POST", "/friendSession/createGroup", FakeReply::ok(sessionJson("g1", "新群")));
        QCOMPARE(await(api.createGroupSession({"20001"}))->id, QStringLiteral("g1"));
        QCOMPARE(server->lastRequest("/friendSession/createGroup")->json().toObject().value("userIds").toArray(),
                 QJsonArray{"20001"});
        QCOMPARE(cachedTitles(), (QStringList{"小雨", "阿柯"}));
        server->setReply("POST", "/friendSession/createGroup", FakeReply::ok());
        QVERIFY(!await(api.createGroupSession({"20001"})));
    }

    // Page replies: no body is an empty page where the Part says so, other shapes fail.
    void pageReplies_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("fails");
        QTest::newRow("records: no body") << "records" << FakeReply::ok() << false;
        QTest::newRow("records: a list") << "records" << FakeReply::ok(QJsonArray()) << true;
        QTest::newRow("friends: no body") << "friends" << FakeReply::ok() << false;
        QTest::newRow("blacklist: no body") << "blacklist" << FakeReply::ok() << true;
    }
    void pageReplies() {
        QFETCH(QString, client);
        QFETCH(FakeReply, reply);
        QFETCH(bool, fails);
        server->setReply("GET", "/friendRecord/getFriendRecord", reply);
        server->setReply("GET", "/friendRelation/friendOnlinePage", reply);
        server->setReply("GET", "/userBlacklist/getBlacklist", reply);
        std::optional<QString> failure;
        if (client == "records")
            failure = awaitFailure<JsonError>(FriendRecordApi(*api).getFriendRecords(1, "s1"));
        else if (client == "friends")
            failure = awaitFailure<JsonError>(FriendRelationApi(*api).getOnlineFriendList({1, 20}));
        else
            failure = awaitFailure<JsonError>(UserBlacklistApi(*api).getBlacklist({1, 20}));
        QCOMPARE(failure.has_value(), fails);
        QVERIFY(toasts->toasts.isEmpty());
    }

    void recordsAskForFiftyNewestFirst() {
        server->setReply(
            "GET", "/friendRecord/getFriendRecord",
            FakeReply::ok(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", "r2"}, {"user", QJsonObject()}},
                                                          QJsonObject{{"id", "r1"}, {"user", QJsonObject()}}}},
                                      {"isNested", true}}));
        const auto page = await(FriendRecordApi(*api).getFriendRecords(2, "s1"));
        QCOMPARE(page.list.first().id, QStringLiteral("r2"));
        QVERIFY(page.isNested);
        const QUrlQuery query = server->lastRequest("/friendRecord/getFriendRecord")->query;
        QCOMPARE(query.queryItemValue("sessionId"), QStringLiteral("s1"));
        QCOMPARE(query.queryItemValue("currentPage"), QStringLiteral("2"));
        QCOMPARE(query.queryItemValue("pageSize"), QStringLiteral("50"));
    }

    void keywordOnlyWhenGiven_data() {
        QTest::addColumn<std::optional<QString>>("keyword");
        QTest::addColumn<bool>("sent");
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("text") << std::optional<QString>(QStringLiteral("阿 柯")) << true;
    }
    void keywordOnlyWhenGiven() {
        QFETCH(std::optional<QString>, keyword);
        QFETCH(bool, sent);
        server->setReply("GET", "/friendRelation/friendPage", FakeReply::ok());
        QVERIFY(await(FriendRelationApi(*api).getFriendList({1, 10}, keyword)).list.isEmpty());
        const QUrlQuery query = server->lastRequest("/friendRelation/friendPage")->query;
        QCOMPARE(query.hasQueryItem("keyword"), sent);
        if (sent)
            QCOMPARE(query.queryItemValue("keyword", QUrl::FullyDecoded), *keyword);
    }

    void askRepliesAndAnswers() {
        server->setReply("GET", "/friendAsk/beAskList", FakeReply::ok());
        QVERIFY(await(FriendAskApi(*api).getBeAskList()).isEmpty());
        server->setReply("POST", "/friendAsk/acceptOrRefuse", FakeReply::ok());
        QVERIFY(await(FriendAskApi(*api).acceptOrRefuse("a1", "ok")));
        server->setReply("POST", "/friendAsk/acceptOrRefuse", FakeReply::ok(false));
        QVERIFY(!await(FriendAskApi(*api).acceptOrRefuse("a1", "refuse")));
        QCOMPARE(server->lastRequest("/friendAsk/acceptOrRefuse")->json().toObject(),
                 (QJsonObject{{"id", "a1"}, {"state", "refuse"}}));
    }
};

KIVO_TEST(TestFriendClients)
#include "test_friend_clients.moc"
