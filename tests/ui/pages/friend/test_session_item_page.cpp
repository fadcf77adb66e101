#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/pages/friend/session_page_services.h"

#include "controls/app_button.h"
#include "controls/member_toggle_button.h"
#include "images/image_loader.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/session_item_page.h"
#include "pages/friend/widgets/group_right_panel.h"
#include "services/picture_upload.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "views/load_error_view.h"

#include <QLabel>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonArray records(int from, int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) // newest first
        list.append(QJsonObject{{"id", QStringLiteral("r%1").arg(from - i)},
                                {"sessionId", "s1"},
                                {"content", "[]"},
                                {"createTime", "2026-03-01T08:00:00"},
                                {"user", QJsonObject{{"id", "20001"}, {"nickname", QStringLiteral("阿柯")}}}});
    return list;
}

FakeReply pageReply(const QJsonArray &list, bool more) {
    return FakeReply::ok(QJsonObject{{"list", list}, {"isNested", more}});
}

} // namespace

class TestSessionItemPage : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<SessionItemPage> page;
    QTemporaryDir dir;
    int secondPageFailures = 0;
    // A reply given in place of a page while set: {page number, body}.
    std::optional<std::pair<QString, QJsonObject>> hostilePage;
    QPointer<Gate> firstPageHold; // holds page 1 back while set

    void makePage(std::optional<FriendSession> session) {
        const SessionItemPage::Services services = sessionPageServices(fixture);
        page = std::make_unique<SessionItemPage>("s1", session, services);
    }
    static FriendSession conversation() {
        return FriendSession::fromJson({{"id", "s1"}, {"type", "friend"}, {"title", QStringLiteral("阿柯")}});
    }
    void openWithHistory() {
        makePage(conversation());
        QTRY_COMPARE(page->messages().size(), 50);
        QTRY_VERIFY(fixture.core().webSocket.isConnected());
        QTRY_COMPARE(fixture.server.webSocketCount(), 1);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        fixture.setUp();
        fixture.server.setHandler("GET", "/friendRecord/getFriendRecord", [this](const RecordedRequest &request) {
            if (hostilePage && request.query.queryItemValue("currentPage") == hostilePage->first)
                return FakeReply::ok(hostilePage->second);
            if (request.query.queryItemValue("currentPage") == "1")
                return firstPageHold ? pageReply(records(60, 50), true).heldBy(firstPageHold)
                                     : pageReply(records(60, 50), true);
            if (secondPageFailures > 0) {
                --secondPageFailures;
                return FakeReply::fail(500, QStringLiteral("服务器错误"));
            }
            return pageReply(records(10, 10), false);
        });
    }
    void init() {
        fixture.signIn();
        secondPageFailures = 0;
        hostilePage.reset();
        firstPageHold.clear();
    }
    void cleanup() {
        page.reset();
        fixture.server.clearRequests();
        fixture.reset();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    void pagesLoadOlderMessagesAfterTheFirst() {
        makePage(conversation());
        QCOMPARE(page->chatStack()->currentIndex(), 0); // the skeleton while page 1 loads
        QTRY_COMPARE(page->messages().size(), 50);
        QCOMPARE(page->chatStack()->currentIndex(), 1);
        QVERIFY(page->hasMore());
        QVERIFY(!page->chat()->showsHeader());
        page->loadMoreMessages();
        QVERIFY(page->isLoadingMore());
        QTRY_COMPARE(page->messages().size(), 60);
        QCOMPARE(page->messages().first().id, QStringLiteral("r60"));
        QCOMPARE(page->messages().last().id, QStringLiteral("r1"));
        QVERIFY(!page->hasMore() && !page->isLoadingMore());
        QVERIFY(page->chat()->showsHeader());
        QCOMPARE(page->begin().subtitle, QStringLiteral("这是您与 阿柯 的聊天记录"));
        page->loadMoreMessages(); // nothing older remains
        QCOMPARE(fixture.server.requestCount("/friendRecord/getFriendRecord"), 2);
    }

    void failedOlderPageCanBeAskedForAgain() {
        secondPageFailures = 1;
        openWithHistory();
        page->loadMoreMessages();
        QTRY_COMPARE(fixture.server.requestCount("/friendRecord/getFriendRecord"), 2);
        QTRY_VERIFY(!page->isLoadingMore());
        QCOMPARE(page->currentPage(), 1);
        QCOMPARE(page->messages().size(), 50);
        QVERIFY(page->hasMore());
        page->loadMoreMessages();
        QTRY_COMPARE(page->messages().size(), 60);
        QCOMPARE(fixture.server.lastRequest("/friendRecord/getFriendRecord")->query.queryItemValue("currentPage"),
                 QStringLiteral("2"));
    }

    // A page whose records do not read is a failed load, shown as one with a way to ask again: never as a
    // conversation with nothing in it, nor as nothing more to load.
    void unreadablePageShowsTheFailure_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QJsonObject>("reply");
        const QJsonObject user{{"id", "20001"}, {"nickname", QStringLiteral("阿柯")}};
        const auto withRecord = [&user](const QString &key, const QJsonValue &value) {
            QJsonObject record{{"id", "x1"}, {"sessionId", "s1"}, {"content", "[]"}, {"user", user}};
            record.insert(key, value);
            return QJsonObject{{"list", QJsonArray{record}}, {"isNested", false}};
        };
        QTest::newRow("id a number") << "1" << withRecord("id", 7);
        QTest::newRow("user a text") << "1" << withRecord("user", QStringLiteral("阿柯"));
        QTest::newRow("time a number") << "1" << withRecord("createTime", 1700000000);
        QTest::newRow("content an object") << "1" << withRecord("content", QJsonObject{{"insert", "x"}});
        QTest::newRow("record a number") << "1" << QJsonObject{{"list", QJsonArray{1}}, {"isNested", false}};
        QTest::newRow("isNested a text") << "1" << QJsonObject{{"list", QJsonArray{}}, {"isNested", "no"}};
        QTest::newRow("older page, user a number") << "2" << withRecord("user", 3);
    }
    void unreadablePageShowsTheFailure() {
        QFETCH(QString, failing);
        QFETCH(QJsonObject, reply);
        hostilePage = std::pair{failing, reply};
        makePage(conversation());
        page->resize(900, 700);
        page->show();
        ChatWidget *chat = nullptr;
        if (failing == QLatin1String("2")) {
            QTRY_COMPARE(page->messages().size(), 50);
            chat = page->chat();
            page->loadMoreMessages();
            QTRY_VERIFY(!page->isLoadingMore());
        }
        chat = page->chat();
        QTRY_VERIFY(chat->loadErrorView()->isVisible());
        QCOMPARE(page->chatStack()->currentWidget(), chat);
        QVERIFY(chat->loadErrorView()->retryButton()->isVisible());
        QCOMPARE(chat->loadErrorView()->textLabel()->text(), QStringLiteral("加载失败"));
        // The first page failed: no history, no header saying this is all there is.
        QCOMPARE(chat->history()->isVisible(), failing == QLatin1String("2"));
        QCOMPARE(page->messages().size(), failing == QLatin1String("2") ? 50 : 0);
        QVERIFY(page->hasMore() || failing == QLatin1String("1"));

        // Asked again once the server answers properly: the page shows, the failure goes.
        hostilePage.reset();
        const int requests = fixture.server.requestCount("/friendRecord/getFriendRecord");
        QTest::mouseClick(chat->loadErrorView()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page->messages().size(), failing == QLatin1String("2") ? 60 : 50);
        QCOMPARE(fixture.server.requestCount("/friendRecord/getFriendRecord"), requests + 1);
        QCOMPARE(fixture.server.lastRequest("/friendRecord/getFriendRecord")->query.queryItemValue("currentPage"),
                 failing);
        QTRY_VERIFY(!chat->loadErrorView()->isVisible());
        QVERIFY(chat->history()->isVisible());
    }

    void openedByPathFetchesTheConversation() {
        fixture.server.setReply("GET", "/friendSession/getSessionItem/s1",
                                FakeReply::ok(conversation().toJson()).withDelay(300));
        makePage(std::nullopt);
        QVERIFY(!page->session() && !page->chat());
        QTRY_VERIFY(page->session());
        QTRY_COMPARE(page->messages().size(), 50);
    }

    // Only pushes of this conversation are shown; one whose id is already listed (its page came first) is shown
    // once.
    void newMessagePush_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("added");
        const QJsonObject user{{"id", "20001"}, {"nickname", QStringLiteral("阿柯")}};
        QTest::newRow("this conversation") << QJsonObject{{"id", "n1"}, {"sessionId", "s1"}, {"user", user}} << 1;
        QTest::newRow("same id again") << QJsonObject{{"id", "r60"}, {"sessionId", "s1"}, {"user", user}} << 0;
        QTest::newRow("another conversation") << QJsonObject{{"id", "n2"}, {"sessionId", "s2"}, {"user", user}} << 0;
        QTest::newRow("unreadable") << QJsonObject{{"id", "n3"}, {"sessionId", "s1"}} << 0;
    }
    void newMessagePush() {
        QFETCH(QJsonObject, body);
        QFETCH(int, added);
        openWithHistory();
        fixture.server.sendJson("chat_new_msg", body);
        // A marker push afterwards tells when the first has been handled.
        const QJsonObject marker{{"id", "marker"}, {"sessionId", "s1"}, {"user", QJsonObject()}};
        fixture.server.sendJson("chat_new_msg", marker);
        QTRY_COMPARE(page->messages().first().id, QStringLiteral("marker"));
        QCOMPARE(page->messages().size(), 50 + added + 1);
        if (added)
            QCOMPARE(page->messages()[1].id, body.value("id").toString());
        const QString id = body.value("id").toString();
        QVERIFY(std::count_if(page->messages().cbegin(), page->messages().cend(),
                              [&id](const ChatMessage &m) { return m.id == id; }) <= 1);
    }

    // A message pushed while the first page is on its way is newer than the page: it stays when the page comes,
    // in front of it, and one the page also holds shows once.
    void pushWhileTheFirstPageLoadsIsKept() {
        Gate gate;
        firstPageHold = &gate;
        makePage(conversation());
        QTRY_VERIFY(fixture.core().webSocket.isConnected());
        QTRY_COMPARE(fixture.server.webSocketCount(), 1);
        QTRY_COMPARE(fixture.server.requestCount("/friendRecord/getFriendRecord"), 1);
        const QJsonObject user{{"id", "20001"}, {"nickname", QStringLiteral("阿柯")}};
        fixture.server.sendJson("chat_new_msg", QJsonObject{{"id", "r60"}, {"sessionId", "s1"}, {"user", user}});
        fixture.server.sendJson("chat_new_msg", QJsonObject{{"id", "n1"}, {"sessionId", "s1"}, {"user", user}});
        QTRY_COMPARE(page->messages().size(), 2);
        gate.release();
        QTRY_COMPARE(page->chatStack()->currentIndex(), 1);
        QTRY_VERIFY(!page->chat()->hasPostedState());
        const QList<ChatMessage> &shown = page->chat()->state().messages;
        QCOMPARE(shown.size(), 51);
        QCOMPARE(shown.first().id, QStringLiteral("n1"));
        QCOMPARE(shown[1].id, QStringLiteral("r60"));
        QCOMPARE(shown.last().id, QStringLiteral("r11"));
    }

    // A flood of pushes: the view ends up showing every one, in the order they came, after the history.
    void floodOfPushesShowsInOrder() {
        openWithHistory();
        const QJsonObject user{{"id", "20001"}, {"nickname", QStringLiteral("阿柯")}};
        QStringList sent;
        for (int i = 0; i < 60; ++i) {
            const QString id = QStringLiteral("f%1").arg(i);
            sent.append(id);
            fixture.server.sendJson("chat_new_msg", QJsonObject{{"id", id}, {"sessionId", "s1"}, {"user", user}});
        }
        const auto shownIds = [this] {
            QStringList ids;
            for (const ChatMessageGroup &group : page->chat()->groups())
                for (const ChatMessage &m : group.messages)
                    ids.append(m.id);
            return ids;
        };
        QTRY_COMPARE(shownIds().mid(50), sent);
        QCOMPARE(shownIds().mid(0, 50), [] {
            QStringList history;
            for (int i = 11; i <= 60; ++i)
                history.append(QStringLiteral("r%1").arg(i));
            return history;
        }());
        QVERIFY(!page->chat()->hasPostedState());
    }

    // The member's own message comes back as a push: it replaces the copy shown while sending, whether the
    // push comes before the post's reply (here: a reply that never comes) or after it.
    void ownMessagePushReplacesItsCopy_data() {
        QTest::addColumn<bool>("beforeReply");
        QTest::addColumn<bool>("picture");
        QTest::newRow("text, after the reply") << false << false;
        QTest::newRow("text, before the reply") << true << false;
        QTest::newRow("picture, before the reply") << true << true;
    }
    void ownMessagePushReplacesItsCopy() {
        QFETCH(bool, beforeReply);
        QFETCH(bool, picture);
        fixture.server.setReply(
            "POST", "/file/upload",
            FakeReply::ok(QJsonObject{{"savePath", "/upload/1.jpg"}, {"previewPath", "http://127.0.0.1:1/p/1.jpg"}}));
        fixture.server.setReply("POST", "/friendRecord/doSend", beforeReply ? FakeReply::silence() : FakeReply::ok());
        openWithHistory();
        QJsonArray operations{QJsonObject{{"insert", QStringLiteral("你好\n")}}};
        if (picture) {
            const QString path = dir.filePath("own.png");
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(path));
            operations.prepend(QJsonObject{{"insert", QJsonObject{{"image", path}}}});
        }
        page->sendMessage(operations);
        QTRY_COMPARE(fixture.server.requestCount("/friendRecord/doSend"), 1);
        if (!beforeReply)
            QTRY_VERIFY(!page->messages().first().loading);
        // The server pushes back what it was sent.
        const QString posted =
            fixture.server.lastRequest("/friendRecord/doSend")->json().toObject().value("content").toString();
        const QJsonObject me{{"id", "10001"}, {"nickname", QStringLiteral("柯沃玩家")}};
        fixture.server.sendJson("chat_new_msg",
                                QJsonObject{{"id", "srv1"}, {"sessionId", "s1"}, {"user", me}, {"content", posted}});
        QTRY_COMPARE(page->messages().first().id, QStringLiteral("srv1"));
        QCOMPARE(page->messages().size(), 51);
        QVERIFY(!page->messages().first().loading);
    }

    // What the member's message goes through: shown at once with a spinner, then sent or marked.
    void sendStates_data() {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<FakeReply>("upload");
        QTest::addColumn<FakeReply>("post");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("posts");
        QTest::newRow("text posted") << false << FakeReply::ok() << FakeReply::ok() << "" << 1;
        QTest::newRow("post fails") << false << FakeReply::ok() << FakeReply::fail(500, QStringLiteral("发送失败"))
                                    << "发送失败" << 1;
        QTest::newRow("picture posted") << true
                                        << FakeReply::ok(QJsonObject{{"savePath", "/upload/1.jpg"},
                                                                     {"previewPath", "http://127.0.0.1:1/p/1.jpg"}})
                                        << FakeReply::ok() << "" << 1;
        QTest::newRow("picture upload fails")
            << true << FakeReply::fail(500, QStringLiteral("上传失败")) << FakeReply::ok() << "图片上传失败" << 0;
    }
    void sendStates() {
        QFETCH(bool, picture);
        QFETCH(FakeReply, upload);
        QFETCH(FakeReply, post);
        QFETCH(QString, error);
        QFETCH(int, posts);
        fixture.server.setReply("POST", "/file/upload", upload);
        fixture.server.setReply("POST", "/friendRecord/doSend", post.withDelay(200));
        openWithHistory();
        QJsonArray operations{QJsonObject{{"insert", QStringLiteral("你好\n")}}};
        if (picture) {
            const QString path = dir.filePath("p.png");
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(path));
            operations.prepend(QJsonObject{{"insert", QJsonObject{{"image", path}}}});
        }
        const QString typed = QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
        page->sendMessage(operations);
        const ChatMessage shown = page->messages().first();
        QVERIFY(shown.loading);
        QCOMPARE(shown.userId, QStringLiteral("10001"));
        QCOMPARE(shown.content, typed);
        QTRY_VERIFY(!page->messages().first().loading);
        const ChatMessage done = page->messages().first();
        QCOMPARE(done.id, shown.id);
        QCOMPARE(done.errorMsg, error);
        QCOMPARE(done.messages, shown.messages); // the view keeps what was typed
        QCOMPARE(fixture.server.requestCount("/friendRecord/doSend"), posts);
        if (picture && posts)
            QVERIFY(fixture.server.lastRequest("/friendRecord/doSend")
                        ->json()
                        .toObject()
                        .value("content")
                        .toString()
                        .contains("http://127.0.0.1:1/p/1.jpg"));
        if (!posts)
            QCOMPARE(done.content, typed);
    }

    void sendingWithoutAUserDoesNothing() {
        openWithHistory();
        fixture.signOut();
        page->sendMessage(QJsonArray{QJsonObject{{"insert", QStringLiteral("你好\n")}}});
        QCOMPARE(page->messages().size(), 50);
        QCOMPARE(fixture.server.requestCount("/friendRecord/doSend"), 0);
        fixture.signIn();
    }

    void memberToggleShowsOnlyForGroups() {
        FriendSession group = conversation();
        group.type = "group";
        makePage(group);
        QVERIFY(!page->addMembersButton()->isHidden() && !page->memberToggle()->isHidden());
        QVERIFY(page->privateNote()->isHidden());
        int built = 0;
        page->setPanelFactory([&built](const FriendSession &, QWidget *parent) {
            ++built;
            return new QWidget(parent);
        });
        QCOMPARE(built, 1);
        page->toggleMemberPanel();
        QVERIFY(!page->panel() && !page->isPanelShown());
        page->toggleMemberPanel();
        QCOMPARE(built, 2); // shown again: a fresh panel
        page.reset();
        FriendSession priv = conversation();
        priv.type = "private";
        makePage(priv);
        QVERIFY(page->addMembersButton()->isHidden() && page->memberToggle()->isHidden());
        QVERIFY(!page->privateNote()->isHidden());
    }

    void addingMembersRefreshesThePanel() {
        auto members = std::make_shared<QStringList>(QStringList{"20001", "20002"});
        const auto member = [](const QString &id) {
            return QJsonObject{{"userId", id}, {"nickname", QStringLiteral("玩家") + id}, {"nicknameCode", id}};
        };
        fixture.server.setHandler("GET", "/friendSession/getGroupUsers", [members, member](const RecordedRequest &) {
            QJsonArray list;
            for (const QString &id : std::as_const(*members))
                list.append(member(id));
            return pageReply(list, false);
        });
        fixture.server.setHandler("POST", "/friendSession/addUserGroup", [members](const RecordedRequest &request) {
            for (const QJsonValue &id : request.json().toObject().value("userIds").toArray())
                members->append(id.toString());
            return FakeReply::ok();
        });
        FriendSession group = conversation();
        group.type = "group";
        makePage(group);
        CoreServices &core = fixture.core();
        page->setPanelFactory([&core](const FriendSession &session, QWidget *parent) {
            return new GroupRightPanel(session, FriendSessionApi(core.api, core.friendSessions), nullptr, parent);
        });
        QPointer panel = qobject_cast<GroupRightPanel *>(page->panel());
        QVERIFY(panel);
        QTRY_COMPARE(panel->members().size(), 2);
        const int asked = fixture.server.requestCount("/friendSession/getGroupUsers");

        await(page->addMembers({"20003"}));
        // The same panel, its rows kept, has taken the first page of the new list.
        QCOMPARE(page->panel(), panel.data());
        QCOMPARE(fixture.server.requestCount("/friendSession/getGroupUsers"), asked + 1);
        QCOMPARE(fixture.server.lastRequest("/friendSession/getGroupUsers")->query.queryItemValue("currentPage"),
                 QStringLiteral("1"));
        QCOMPARE(panel->members().size(), 3);
        QCOMPARE(panel->members().last().userId, QStringLiteral("20003"));
        QVERIFY(panel->row("20001"));
        page.reset();
    }
};

KIVO_TEST(TestSessionItemPage)
#include "test_session_item_page.moc"
