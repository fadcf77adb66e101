#include "dev_server_account.h"
#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/api_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject withId(const QJsonArray &list, const char *key, const QString &id) {
    for (const QJsonValue &item : list)
        if (item[key].toString() == id)
            return item.toObject();
    return {};
}

QJsonArray friendsOf(ApiService &api) {
    const QueryParams query{{"currentPage", 1}, {"pageSize", 50}};
    return await(api.get("/friendRelation/friendPage", query))["list"].toArray();
}

} // namespace

// The development server's two demo accounts become friends the way members do, by a request and its
// acceptance, and then talk to each other. Started from the build tree on a free port.
class TestFriendsDevServer : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    QString origin;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        origin = devServer.start();
        QVERIFY(!origin.isEmpty());
    }
    void cleanupTestCase() { devServer.stop(); }

    void anAcceptedRequestMakesFriendsWhoCanTalk() {
        RecordingToasts toasts;
        DevServerAccount first(origin + "/api");
        DevServerAccount second(origin + "/api", DevServerAccount::kSecondPhone);
        const QJsonObject firstUser = await(first.api.get("/user/getInfo")).toObject();
        const QJsonObject secondUser = await(second.api.get("/user/getInfo")).toObject();
        const QString firstId = firstUser["id"].toString();
        const QString secondId = secondUser["id"].toString();
        QVERIFY(!withId(friendsOf(first.api), "userId", secondId).contains("userId"));

        const QJsonObject asking{{"userIdTo", firstId}, {"content", QStringLiteral("一起玩吧")}};
        await(second.api.post("/friendAsk/friendRequest", asking));

        // Each side's card names the other one.
        const QJsonObject received = withId(await(first.api.get("/friendAsk/beAskList")).toArray(), "userId", secondId);
        QCOMPARE(received["nickname"].toString(), secondUser["nickname"].toString());
        QCOMPARE(received["nicknameCode"].toString(), secondUser["nicknameCode"].toString());
        const QJsonObject sent = withId(await(second.api.get("/friendAsk/myAskList")).toArray(), "userIdTo", firstId);
        QCOMPARE(sent["nickname"].toString(), firstUser["nickname"].toString());

        await(first.api.post("/friendAsk/acceptOrRefuse", QJsonObject{{"id", received["id"]}, {"state", "ok"}}));
        const QJsonObject secondAsFriend = withId(friendsOf(first.api), "userId", secondId);
        const QJsonObject firstAsFriend = withId(friendsOf(second.api), "userId", firstId);
        QCOMPARE(secondAsFriend["nickname"].toString(), secondUser["nickname"].toString());
        QCOMPARE(firstAsFriend["nickname"].toString(), firstUser["nickname"].toString());
        const QString sessionId = secondAsFriend["sessionId"].toString();
        QVERIFY(!sessionId.isEmpty());
        QCOMPARE(firstAsFriend["sessionId"].toString(), sessionId);

        // The conversation is each one's conversation with the other, and a line sent by one reaches the other.
        const QJsonObject seenBySecond =
            await(second.api.get(QStringLiteral("/friendSession/getSessionItem/") + sessionId)).toObject();
        QCOMPARE(seenBySecond["userId"].toString(), firstId);
        QCOMPARE(seenBySecond["title"].toString(), firstUser["nickname"].toString());
        const QJsonObject seenByFirst =
            withId(await(first.api.get("/friendSession/getSessionList")).toArray(), "id", sessionId);
        QCOMPARE(seenByFirst["userId"].toString(), secondId);
        const QJsonArray line{QJsonObject{{"insert", QStringLiteral("你好\n")}}};
        const QJsonObject message{{"sessionId", sessionId},
                                  {"type", "text"},
                                  {"content", QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact))}};
        await(first.api.post("/friendRecord/doSend", message));
        const QueryParams query{{"sessionId", sessionId}, {"currentPage", 1}, {"pageSize", 50}};
        const QJsonArray records = await(second.api.get("/friendRecord/getFriendRecord", query))["list"].toArray();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first()["user"]["id"].toString(), firstId);

        // Accepting again makes no second friendship.
        await(first.api.post("/friendAsk/acceptOrRefuse", QJsonObject{{"id", received["id"]}, {"state", "ok"}}));
        int listed = 0;
        for (const QJsonValue &f : friendsOf(second.api))
            listed += f["userId"].toString() == firstId ? 1 : 0;
        QCOMPARE(listed, 1);
        QVERIFY(toasts.toasts.isEmpty());
    }
};

KIVO_TEST(TestFriendsDevServer)
#include "test_friends_devserver.moc"
