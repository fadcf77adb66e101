#include "test_gate.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/recording_navigator.h"

#include "pages/friend/friend_page.h"
#include "pages/friend/message_item.h"
#include "popups/context_menu_entry.h"

#include <QStackedWidget>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject sessionJson(const QString &id, const QString &type, const QString &title) {
    return {{"id", id}, {"type", type}, {"title", title}};
}
FriendSession session(const QString &id, const QString &type, const QString &title) {
    return FriendSession::fromJson(sessionJson(id, type, title));
}
} // namespace

class TestFriendPage : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<ExtraNavigator> navigator;
    std::unique_ptr<FriendPage> page;

    void makePage() {
        page = std::make_unique<FriendPage>(FriendSessionApi(fixture.core().api, fixture.core().friendSessions),
                                            fixture.core().friendSessions, fixture.core().webSocket, *navigator);
    }
    QStringList ids() const {
        QStringList out;
        for (const FriendSession &s : page->sessions())
            out.append(s.id);
        return out;
    }
    QStringList titles() const {
        QStringList out;
        for (const FriendSession &s : page->sessions())
            out.append(s.title);
        return out;
    }
    void showList(const QJsonArray &list) {
        fixture.server.setReply("GET", "/friendSession/getSessionList", FakeReply::ok(list));
        QStringList ids;
        for (const QJsonValue &item : list)
            ids.append(item.toObject().value("id").toString());
        makePage();
        QTRY_COMPARE(fixture.server.requestCount("/friendSession/getSessionList"), 1);
        QTRY_COMPARE(this->ids(), ids);
        QTRY_VERIFY(fixture.core().webSocket.isConnected());
        QTRY_COMPARE(fixture.server.webSocketCount(), 1);
    }

private slots:
    void initTestCase() { fixture.setUp(); }
    void init() {
        fixture.signIn();
        navigator = std::make_unique<ExtraNavigator>();
    }
    void cleanup() {
        page.reset();
        navigator.reset();
        fixture.server.clearRequests();
        fixture.reset();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    void listComesFromTheCacheThenTheServer() {
        await(fixture.core().friendSessions.saveSessions({session("c1", "friend", "缓存里的")}));
        Gate serverList;
        fixture.server.setReply(
            "GET", "/friendSession/getSessionList",
            FakeReply::ok(QJsonArray{sessionJson("s1", "friend", "阿柯"), sessionJson("s2", "group", "开黑群")})
                .heldBy(&serverList));
        makePage();
        QTRY_COMPARE(fixture.server.requestCount("/friendSession/getSessionList"), 1);
        QTRY_COMPARE(titles(), QStringList{"缓存里的"});
        QVERIFY(!page->isLoading());
        QCOMPARE(page->listStack()->currentIndex(), 1);
        serverList.release();
        QTRY_COMPARE(titles(), (QStringList{"阿柯", "开黑群"}));
        QVERIFY(page->item("s1") && !page->item("c1"));
    }

    void serverFailureKeepsTheCachedList() {
        await(fixture.core().friendSessions.saveSessions({session("c1", "friend", "缓存里的")}));
        fixture.server.setReply("GET", "/friendSession/getSessionList", FakeReply::fail(500, QStringLiteral("坏了")));
        makePage();
        QTRY_COMPARE(fixture.server.requestCount("/friendSession/getSessionList"), 1);
        QTRY_COMPARE(titles(), QStringList{"缓存里的"});
        QVERIFY(!page->isLoading());
    }

    // A conversation that comes with nothing in it cannot be opened or closed: it gets no row, the others do.
    void aConversationWithoutAnIdGetsNoRow_data() {
        QTest::addColumn<QJsonObject>("record");
        QJsonObject allNull;
        for (const char *key :
             {"id", "type", "lastMessage", "lastTime", "userId", "title", "picture", "userNum", "online"})
            allNull.insert(QLatin1String(key), QJsonValue::Null);
        QTest::newRow("every field null") << allNull;
        QTest::newRow("empty object") << QJsonObject();
        QTest::newRow("a title without an id") << QJsonObject{{"title", "无名"}, {"lastMessage", "你好"}};
    }
    void aConversationWithoutAnIdGetsNoRow() {
        QFETCH(QJsonObject, record);
        showList({sessionJson("s1", "friend", "阿柯"), record, sessionJson("s2", "group", "开黑群")});
        QStringList shown;
        for (MessageItem *row : page->findChildren<MessageItem *>())
            if (row->isVisibleTo(page.get()))
                shown.append(row->session().title);
        shown.sort();
        QCOMPARE(shown, (QStringList{"开黑群", "阿柯"}));
    }

    // An update push refreshes a listed conversation where it stands, or puts a new one on top.
    void updatePush_data() {
        QTest::addColumn<QJsonValue>("pushedId");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("listed keeps its place")
            << QJsonValue("s2") << "s2" << QStringList{"阿柯", "开黑群（新）", "小雨"};
        QTest::newRow("numeric id") << QJsonValue(2) << "2" << QStringList{"新会话", "阿柯", "开黑群", "小雨"};
        QTest::newRow("unlisted goes on top")
            << QJsonValue("s9") << "s9" << QStringList{"新会话", "阿柯", "开黑群", "小雨"};
    }
    void updatePush() {
        QFETCH(QJsonValue, pushedId);
        QFETCH(QString, id);
        QFETCH(QStringList, expected);
        showList({sessionJson("s1", "friend", "阿柯"), sessionJson("s2", "group", "开黑群"),
                  sessionJson("s3", "friend", "小雨")});
        MessageItem *kept = page->item("s2");
        fixture.server.setReply("GET", "/friendSession/getSessionItem/" + id,
                                FakeReply::ok(sessionJson(id, "group", id == "s2" ? "开黑群（新）" : "新会话")));
        fixture.server.sendJson("chat_update_session", QJsonObject{{"sessionId", pushedId}});
        QTRY_COMPARE(titles(), expected);
        QCOMPARE(page->item("s2"), kept); // the row is updated in place
    }

    // The list the member opened shows why it failed; a refresh a push asked for fails without a word.
    void onlyTheMembersOwnLoadShowsItsFailure() {
        RecordingToasts toasts;
        fixture.server.setReply("GET", "/friendSession/getSessionList", FakeReply::fail(500, QStringLiteral("坏了")));
        makePage();
        QTRY_COMPARE(toasts.texts(ToastType::error), QStringList{"坏了"});
        QTRY_COMPARE(fixture.server.webSocketCount(), 1);

        fixture.server.setReply("GET", "/friendSession/getSessionItem/s8",
                                FakeReply::fail(500, QStringLiteral("刷新失败")));
        fixture.server.sendJson("chat_update_session", QJsonObject{{"sessionId", "s8"}});
        QTRY_COMPARE(fixture.server.requestCount("/friendSession/getSessionItem/s8"), 1);
        // A later refresh that lands shows that the failed one has been answered meanwhile.
        fixture.server.setReply("GET", "/friendSession/getSessionItem/s9",
                                FakeReply::ok(sessionJson("s9", "group", "新会话")));
        fixture.server.sendJson("chat_update_session", QJsonObject{{"sessionId", "s9"}});
        QTRY_VERIFY(titles().contains("新会话"));
        QCOMPARE(toasts.texts(ToastType::error), QStringList{"坏了"});
    }

    // A push answered while the server's list is still on its way is not undone by that list.
    void anUpdateWhileTheListLoadsIsKept() {
        fixture.server.setReply("GET", "/friendSession/getSessionList",
                                FakeReply::ok(QJsonArray{sessionJson("s1", "friend", "阿柯")}).withDelay(3000));
        fixture.server.setReply("GET", "/friendSession/getSessionItem/s9",
                                FakeReply::ok(sessionJson("s9", "group", "新会话")));
        makePage();
        QTRY_VERIFY(fixture.core().webSocket.isConnected());
        QTRY_COMPARE(fixture.server.webSocketCount(), 1);
        QTRY_COMPARE(fixture.server.requestCount("/friendSession/getSessionList"), 1);
        fixture.server.sendJson("chat_update_session", QJsonObject{{"sessionId", "s9"}});
        QTRY_VERIFY(ids().contains("s9")); // shown before the list arrives
        QTRY_COMPARE(titles(), (QStringList{"新会话", "阿柯"}));
    }

    void deletePushRemovesTheRowAndLeavesTheOpenConversation() {
        showList({sessionJson("s1", "friend", "阿柯"), sessionJson("s2", "group", "开黑群")});
        RouteState state;
        state.params.insert("sessionId", "s1");
        page->setRouteState(state);
        QCOMPARE(page->openSessionId(), std::optional<QString>("s1"));
        QVERIFY(!page->isFriendsSelected());
        QVERIFY(page->item("s1")->isSelected());
        fixture.server.sendJson("chat_delete_session", QJsonObject{{"sessionId", "s1"}});
        QTRY_COMPARE(titles(), QStringList{"开黑群"});
        QTRY_VERIFY(await(fixture.core().friendSessions.getAllSessions()).size() == 1);
        QVERIFY(navigator->paths.isEmpty());
        QCOMPARE(page->openSessionId(), std::optional<QString>("s1"));
    }

    void menusByType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("group") << "group" << QStringList{"修改群组名称", "退出群组", "关闭会话"};
        QTest::newRow("friend") << "friend" << QStringList{"关闭会话"};
        QTest::newRow("private") << "private" << QStringList{"关闭会话"};
    }
    void menusByType() {
        QFETCH(QString, type);
        QFETCH(QStringList, entries);
        showList({});
        QStringList texts;
        for (QWidget *entry : page->buildSessionMenu(session("s1", type, "t"), nullptr)) {
            texts.append(static_cast<ContextMenuEntry *>(entry)->text());
            delete entry;
        }
        QCOMPARE(texts, entries);
    }

    void closingRemovesAtOnceAndTellsTheServer() {
        showList({sessionJson("s1", "friend", "阿柯"), sessionJson("s2", "friend", "小雨")});
        fixture.server.setReply("POST", "/friendSession/closeSession/s1", FakeReply::fail(500, QStringLiteral("坏了")));
        page->closeSession("s1");
        QCOMPARE(titles(), QStringList{"小雨"});
        QTRY_COMPARE(fixture.server.requestCount("/friendSession/closeSession/s1"), 1);
        QCOMPARE(titles(), QStringList{"小雨"});
    }

    // The list on its way when the member closes a conversation does not bring it back.
    void aConversationClosedWhileTheListLoadsStaysClosed() {
        await(fixture.core().friendSessions.saveSessions(
            {session("s1", "friend", "阿柯"), session("s2", "friend", "小雨")}));
        Gate serverList;
        fixture.server.setReply(
            "GET", "/friendSession/getSessionList",
            FakeReply::ok(QJsonArray{sessionJson("s1", "friend", "阿柯"), sessionJson("s2", "friend", "小雨的新名字")})
                .heldBy(&serverList));
        makePage();
        QTRY_COMPARE(fixture.server.requestCount("/friendSession/getSessionList"), 1);
        QTRY_COMPARE(titles(), (QStringList{"阿柯", "小雨"})); // from the cache
        page->closeSession("s1");
        QCOMPARE(titles(), QStringList{"小雨"});
        serverList.release();
        QTRY_COMPARE(titles(), QStringList{"小雨的新名字"}); // the server's list, without the closed one
    }

    void openingHandsTheRecordOver() {
        showList({sessionJson("s1", "friend", "阿柯")});
        QTest::mouseClick(page->item("s1"), Qt::LeftButton, {}, QPoint(150, 20));
        QCOMPARE(navigator->paths, QStringList{"/friend/session-item/s1"});
        QCOMPARE(navigator->extras.first().value<FriendSession>().title, QStringLiteral("阿柯"));
    }

    void creatingAListedGroupAddsNoSecondRow() {
        showList({sessionJson("g1", "group", "开黑群")});
        fixture.server.setReply("POST", "/friendSession/createGroup",
                                FakeReply::ok(sessionJson("g1", "group", "开黑群")));
        await(page->createGroup({"20001", "20002"}));
        QCOMPARE(titles(), QStringList{"开黑群"});
        QCOMPARE(page->openSessionId(), std::optional<QString>("g1"));
        QCOMPARE(navigator->paths, QStringList{"/friend/session-item/g1"});
    }
};

KIVO_TEST(TestFriendPage)
#include "test_friend_page.moc"
