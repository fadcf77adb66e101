#include "dev_server_account.h"
#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "services/api_service.h"
#include "services/websocket_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

// One signed-in account of the development server with its push channel, keeping every push it hears.
struct TwoPlayersSeat {
    explicit TwoPlayersSeat(const QString &origin, const QString &phone)
        : account(origin + "/api", phone),
          pushes(QString(origin).replace("http://", "ws://") + "/ws", account.session) {
        id = await(account.api.get(QStringLiteral("/user/getInfo"))).toObject().value("id").toString();
        for (const QString &type : {QStringLiteral("chat_new_msg"), QStringLiteral("chat_update_session")})
            pushes.addListener(type, [this, type](const QJsonObject &body) { heard.append({type, body}); });
    }
    [[nodiscard]] bool connect() {
        await(pushes.connect());
        return QTest::qWaitFor([this] { return pushes.isConnected(); }, kWaitBoundMs);
    }
    QJsonValue get(const QString &path, const QueryParams &query = {}) { return await(account.api.get(path, query)); }
    QJsonValue post(const QString &path, const QJsonObject &body) { return await(account.api.post(path, body)); }
    // The messages pushed to this account, as their contents.
    QStringList heardContents() const {
        QStringList contents;
        for (const auto &[type, body] : heard)
            if (type == QLatin1String("chat_new_msg"))
                contents << body.value("content").toString();
        return contents;
    }
    QJsonObject session(const QString &sessionId) {
        for (const QJsonValue &value : get(QStringLiteral("/friendSession/getSessionList")).toArray())
            if (value.toObject().value("id").toString() == sessionId)
                return value.toObject();
        return {};
    }
    QStringList recordContents(const QString &sessionId) {
        const QJsonObject page = get(QStringLiteral("/friendRecord/getFriendRecord"),
                                     {{"sessionId", sessionId}, {"currentPage", "1"}, {"pageSize", "50"}})
                                     .toObject();
        QStringList contents;
        for (const QJsonValue &value : page.value("list").toArray())
            contents << value.toObject().value("content").toString();
        return contents;
    }
    QJsonArray friends() {
        return get(QStringLiteral("/friendRelation/friendPage"), {{"currentPage", "1"}, {"pageSize", "50"}})
            .toObject()
            .value("list")
            .toArray();
    }
    bool hasFriend(const QString &nickname) {
        const QJsonArray list = friends();
        return std::any_of(list.begin(), list.end(), [&nickname](const QJsonValue &value) {
            return value.toObject().value("nickname").toString() == nickname;
        });
    }

    DevServerAccount account;
    WebSocketService pushes;
    QString id;
    QList<std::pair<QString, QJsonObject>> heard;
};

QString deltaOf(const QString &text) {
    const QJsonArray ops{QJsonObject{{"insert", text + "\n"}}};
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

} // namespace

// The two demo accounts of the development server side by side, as two clients on one machine use them: each sees
// its own demo conversations, what one sends reaches only those in the conversation, and what they do together
// (friends, invitations) shows on both sides.
class TestDevServerTwoPlayers : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    std::unique_ptr<TwoPlayersSeat> a;
    std::unique_ptr<TwoPlayersSeat> b;

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        const QString origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        a = std::make_unique<TwoPlayersSeat>(origin, DevServerAccount::kDemoPhone);
        b = std::make_unique<TwoPlayersSeat>(origin, DevServerAccount::kSecondPhone);
        QVERIFY(a->id != b->id);
        QVERIFY(a->connect());
        QVERIFY(b->connect());
    }
    void cleanupTestCase() {
        b.reset();
        a.reset();
        devServer.stop();
    }

    // A's words to 阿柯 and 阿柯's answer stay in A's conversation: B's conversation of the same demo friend never
    // hears them, in its history, its list or its pushes.
    void eachAccountTalksInItsOwnDemoConversations() {
        const QString fromA = deltaOf(QStringLiteral("只给阿柯看的话"));
        const QString fromB = deltaOf(QStringLiteral("B 的话"));
        const QString answer = deltaOf(QStringLiteral("收到！马上上线"));
        a->post(QStringLiteral("/friendRecord/doSend"), {{"sessionId", "s-ake"}, {"content", fromA}, {"type", "text"}});
        QTRY_VERIFY(a->heardContents().contains(fromA));
        QTRY_VERIFY_WITH_TIMEOUT(a->heardContents().contains(answer), kWaitBoundMs);
        // B's own message comes after A's and its answer on B's channel, so anything pushed to B before is here.
        b->post(QStringLiteral("/friendRecord/doSend"), {{"sessionId", "s-ake"}, {"content", fromB}, {"type", "text"}});
        QTRY_VERIFY_WITH_TIMEOUT(b->heardContents().contains(answer), kWaitBoundMs);
        QCOMPARE(b->heardContents(), (QStringList{fromB, answer}));
        QVERIFY(!b->recordContents("s-ake").contains(fromA));
        QVERIFY(b->recordContents("s-ake").contains(fromB));
        QVERIFY(!a->recordContents("s-ake").contains(fromB));
        QCOMPARE(b->session("s-ake").value("lastMessage").toString(), QStringLiteral("收到！马上上线"));
    }

    // A card's place in the conversation list reads as the card's heading, not as its JSON.
    void aCardIsListedByItsHeading_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("listed");
        QTest::newRow("room invitation") << "game_invite"
                                         << "[联机邀请]";
        QTest::newRow("server invitation") << "channel_invite"
                                           << "[服务器邀请]";
        QTest::newRow("text") << "text"
                              << "一起来";
    }
    void aCardIsListedByItsHeading() {
        QFETCH(QString, type);
        QFETCH(QString, listed);
        const QString content = type == QLatin1String("text")
                                    ? deltaOf(QStringLiteral("一起来"))
                                    : QStringLiteral("{\"gameRoomName\":\"房\",\"channelName\":\"服\"}");
        a->post(QStringLiteral("/friendRecord/doSend"),
                {{"sessionId", "s-xiaoyu"}, {"content", content}, {"type", type}});
        QCOMPARE(a->session("s-xiaoyu").value("lastMessage").toString(), listed);
    }

    // A demo player's request, accepted, makes a friend listed under 全部 for that account alone.
    void acceptingADemoPlayersRequestMakesAFriend() {
        const QString name = QStringLiteral("路过的玩家");
        QString askId;
        for (const QJsonValue &value : b->get(QStringLiteral("/friendAsk/beAskList")).toArray())
            if (value.toObject().value("nickname").toString() == name)
                askId = value.toObject().value("id").toString();
        QVERIFY(!askId.isEmpty());
        QVERIFY(!b->hasFriend(name));
        b->post(QStringLiteral("/friendAsk/acceptOrRefuse"), {{"id", askId}, {"state", "ok"}});
        QVERIFY(b->hasFriend(name));
        QVERIFY(!a->hasFriend(name));
        // Its conversation is there to open.
        QString sessionId;
        for (const QJsonValue &value : b->friends())
            if (value.toObject().value("nickname").toString() == name)
                sessionId = value.toObject().value("sessionId").toString();
        QCOMPARE(b->get(QStringLiteral("/friendSession/getSessionItem/") + sessionId).toObject().value("title"),
                 QJsonValue(name));
    }

    // The two accounts become friends; A invites their conversation to a server: the card is in the conversation of
    // both, pushed to B, and listed by its heading.
    void aServerInvitationPostsItsCardToBoth() {
        a->post(QStringLiteral("/friendAsk/friendRequest"), {{"userIdTo", b->id}, {"content", "一起玩"}});
        QString askId;
        for (const QJsonValue &value : b->get(QStringLiteral("/friendAsk/beAskList")).toArray())
            if (value.toObject().value("userId").toString() == a->id)
                askId = value.toObject().value("id").toString();
        QVERIFY(!askId.isEmpty());
        b->post(QStringLiteral("/friendAsk/acceptOrRefuse"), {{"id", askId}, {"state", "ok"}});
        QString sessionId;
        for (const QJsonValue &value : a->friends())
            if (value.toObject().value("userId").toString() == b->id)
                sessionId = value.toObject().value("sessionId").toString();
        QVERIFY(!sessionId.isEmpty());
        QTRY_VERIFY(!b->session(sessionId).isEmpty());

        b->heard.clear();
        a->post(QStringLiteral("/channelInvite/sendInvite"),
                {{"channelId", "20001"}, {"channelSonId", "30001"}, {"sessionId", sessionId}});
        QTRY_COMPARE(b->heardContents().size(), 1);
        const QJsonObject pushed = b->heard.first().second;
        QCOMPARE(pushed.value("type").toString(), QStringLiteral("channel_invite"));
        QCOMPARE(pushed.value("sessionId").toString(), sessionId);
        const QJsonObject card = QJsonDocument::fromJson(pushed.value("content").toString().toUtf8()).object();
        QCOMPARE(card.value("channelName").toString(), QStringLiteral("柯沃开黑官方"));
        QCOMPARE(card.value("inviteCode").toString(), QStringLiteral("KIVO20001"));
        QVERIFY(a->recordContents(sessionId).contains(pushed.value("content").toString()));
        QVERIFY(b->recordContents(sessionId).contains(pushed.value("content").toString()));
        QCOMPARE(b->session(sessionId).value("lastMessage").toString(), QStringLiteral("[服务器邀请]"));
        QCOMPARE(b->session(sessionId).value("title").toString(),
                 a->get(QStringLiteral("/user/getInfo")).toObject().value("nickname").toString());
    }
};

KIVO_TEST(TestDevServerTwoPlayers)
#include "test_devserver_two_players.moc"
