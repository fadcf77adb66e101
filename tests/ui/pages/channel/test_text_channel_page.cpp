#include "test_registry.h"
#include "ui/pages/channel/channel_page_fixture.h"
#include "ui/recording_navigator.h"

#include "controls/member_toggle_button.h"
#include "images/image_loader.h"
#include "pages/channel/text_channel_page.h"
#include "pages/channel/widgets/member_list.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_widget.h"
#include "services/channel/member_list_service.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonArray records(const QString &channel, int from, int count) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) // newest first
        list.append(QJsonObject{{"id", QStringLiteral("%1-%2").arg(channel).arg(from - i)},
                                {"channelSonId", channel},
                                {"type", "text"},
                                {"content", "[]"},
                                {"userId", "u1"},
                                {"userNickname", QStringLiteral("阿柯")},
                                {"createTime", "2026-03-01T08:00:00"}});
    return list;
}

QJsonObject channelDetail(const QString &channel, bool isExist = true) {
    return {{"id", channel},      {"channelId", "s1"},     {"groupId", "g1"},
            {"name", "大厅"},     {"type", "text"},        {"maxNum", 50},
            {"description", ""},  {"channelName", "柯沃"}, {"defaultWelcomeChannel", "c1"},
            {"isExist", isExist}, {"inviteId", "123456"}};
}

FakeReply page(const QJsonArray &list, bool more) {
    return FakeReply::ok(QJsonObject{{"list", list}, {"isNested", more}});
}

} // namespace

class TestTextChannelPage : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<ExtraNavigator> navigator;
    TextChannelPage *view = nullptr;
    int olderPageFailures = 0;

    void open(const QString &channelId = "s1", const QString &subChannel = "c1") {
        CoreServices &core = fixture.core();
        view = new TextChannelPage(channelId, subChannel,
                                   {core.api, core.channels, core.user, core.memberLists, core.preferences,
                                    fixture.services().images, *navigator, fixture.services().toaster},
                                   kit->window.get());
        view->resize(1000, 700);
        view->show();
    }
    // Every test starts from these replies; some tests replace one.
    void serveDefaults() {
        fixture.server.setHandler("GET", "/channelSonRecord/getChannelRecord", [this](const RecordedRequest &request) {
            const QString channel = request.query.queryItemValue("subChannel");
            if (request.query.queryItemValue("currentPage") == "1")
                return page(records(channel, 60, 50), true);
            if (olderPageFailures > 0) {
                --olderPageFailures;
                return FakeReply::fail(500, QStringLiteral("服务器错误"));
            }
            return page(records(channel, 10, 10), false);
        });
        fixture.server.setHandler("GET", "/channelSon/getChannelSon/*", [](const RecordedRequest &request) {
            return FakeReply::ok(channelDetail(request.path.section('/', 4, 4)));
        });
        fixture.server.setReply("GET", "/channelSon/getChannelSon/s1/c1", FakeReply::ok(channelDetail("c1")));
        fixture.server.setReply("GET", "/channelRole/getChannelRoles/*", FakeReply::ok(QJsonArray()));
        fixture.server.setReply(
            "GET", "/channelUser/getChannelUser",
            FakeReply::ok(
                QJsonObject{{"list", QJsonArray()}, {"isNested", false}, {"totalCount", 0}, {"totalPages", 0}}));
    }

    void openLoaded() {
        open();
        QTRY_COMPARE(view->messages().size(), 50);
        QTRY_VERIFY(view->chatBegin());
    }

private slots:
    void initTestCase() { fixture.setUp(); }
    void init() {
        serveDefaults();
        fixture.signIn();
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<ExtraNavigator>();
        olderPageFailures = 0;
    }
    void cleanup() {
        delete view;
        view = nullptr;
        kit.reset();
        navigator.reset();
        fixture.server.clearRequests();
        fixture.reset();
    }
    void cleanupTestCase() { fixture.tearDown(); }

    void pagesOlderMessagesUntilTheFirst() {
        open();
        QCOMPARE(view->chatStack()->currentIndex(), 0);
        QTRY_COMPARE(view->messages().size(), 50);
        QTRY_COMPARE(view->chatStack()->currentIndex(), 1);
        QCOMPARE(view->titleLabel()->text(), QStringLiteral("大厅"));
        QCOMPARE(view->chatBegin()->subtitle, QStringLiteral("这是您与 大厅 频道的开头"));
        QVERIFY(!view->chat()->showsHeader());
        view->loadMoreMessages();
        QVERIFY(view->isLoadingMore());
        QTRY_COMPARE(view->messages().size(), 60);
        QCOMPARE(view->messages().first().id, QStringLiteral("c1-60"));
        QCOMPARE(view->messages().last().id, QStringLiteral("c1-1"));
        QVERIFY(!view->hasMore() && !view->isLoadingMore());
        QVERIFY(view->chat()->showsHeader());
        view->loadMoreMessages();
        QCOMPARE(fixture.server.requestCount("/channelSonRecord/getChannelRecord"), 2);
        QCOMPARE(fixture.server.lastRequest("/channelSonRecord/getChannelRecord")->query.queryItemValue("pageSize"),
                 QStringLiteral("50"));
    }

    // A failed older page clears its flag, so coming near the top again asks for it once more.
    void failedOlderPageCanBeRetried() {
        olderPageFailures = 1;
        openLoaded();
        view->loadMoreMessages();
        QTRY_VERIFY(!view->isLoadingMore());
        QCOMPARE(view->currentPage(), 1);
        QCOMPARE(view->messages().size(), 50);
        view->loadMoreMessages();
        QTRY_COMPARE(view->messages().size(), 60);
    }

    // A history or channelDetail that arrives after the page moved to another channel or server is dropped.
    void staleRepliesAreDropped_data() {
        QTest::addColumn<QString>("nextServer");
        QTest::newRow("another channel") << "s1";
        QTest::newRow("another server") << "s2";
    }
    void staleRepliesAreDropped() {
        QFETCH(QString, nextServer);
        fixture.server.setReply("GET", "/channelSon/getChannelSon/s1/c1",
                                FakeReply::ok(channelDetail("c1")).withDelay(300));
        ReplyCounter replies(fixture.core().api.network());
        fixture.server.setHandler("GET", "/channelSonRecord/getChannelRecord", [](const RecordedRequest &request) {
            const QString channel = request.query.queryItemValue("subChannel");
            const FakeReply reply = page(records(channel, 60, 50), true);
            return channel == "c1" ? reply.withDelay(300) : reply;
        });
        open("s1", "c1");
        QTRY_COMPARE(fixture.server.requestCount("/channelSonRecord/getChannelRecord"), 1);
        view->setChannel(nextServer, "c2");
        QTRY_COMPARE(view->messages().size(), 50);
        QTRY_VERIFY(view->channelSon());
        QTRY_COMPARE(replies.counts.value("/channelSonRecord/getChannelRecord"), 2);
        QTRY_COMPARE(replies.counts.value("/channelSon/getChannelSon/s1/c1"), 1);
        QCoreApplication::processEvents();
        QCOMPARE(view->messages().first().id, QStringLiteral("c2-60"));
        QCOMPARE(view->channelSon()->id, QStringLiteral("c2"));
        QCOMPARE(view->memberList()->channelId(), nextServer);
    }
    // Sending needs "add_message" in the open channel itself.
    void sendingNeedsAddMessage_data() {
        QTest::addColumn<QJsonObject>("permission");
        QTest::addColumn<bool>("canSend");
        QTest::newRow("granted in the channel") << ChannelJson::permission({}, {{"c1", {"add_message"}}}) << true;
        QTest::newRow("server level only") << ChannelJson::permission({"add_message"}, {{"c1", {}}}) << false;
        QTest::newRow("another channel only") << ChannelJson::permission({}, {{"c2", {"add_message"}}}) << false;
    }
    void sendingNeedsAddMessage() {
        QFETCH(QJsonObject, permission);
        QFETCH(bool, canSend);
        openLoaded();
        QVERIFY(!view->canSend()); // no map yet
        QVERIFY(!view->chat()->editor());
        fixture.server.setReply("GET", "/channel/getChannelPermissions/s1", FakeReply::ok(permission));
        await(fixture.core().channels.loadChannelPermission("s1"));
        QCOMPARE(view->canSend(), canSend);
        QCOMPARE(view->chat()->editor() != nullptr, canSend);
        QCOMPARE(view->chat()->noPermissionNotice() != nullptr, !canSend);
        QCOMPARE(view->messages().size(), 50);
    }

    // One draft serves every channel of a server: it is kept under the server's id.
    void draftIsKeptPerServer() {
        openLoaded();
        fixture.server.setReply("GET", "/channel/getChannelPermissions/s1",
                                FakeReply::ok(ChannelJson::permission({}, {{"c1", {"add_message"}}})));
        await(fixture.core().channels.loadChannelPermission("s1"));
        auto *edit = qobject_cast<ChatEdit *>(view->chat()->editor());
        QVERIFY(edit && edit->editor());
        QTest::keyClicks(edit->editor(), QStringLiteral("caogao"));
        QTRY_VERIFY(fixture.core().preferences.contains(ChatEdit::draftKey("s1")));
        QVERIFY(!fixture.core().preferences.contains(ChatEdit::draftKey("c1")));
    }

    // The message shows at once with a spinner and keeps its place when the post answers.
    void sendShowsAtOnceThenSettles_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("posted") << false;
        QTest::newRow("post fails") << true;
    }
    void sendShowsAtOnceThenSettles() {
        QFETCH(bool, fails);
        fixture.server.setReply(
            "POST", "/channelSonRecord/sendByChannel",
            (fails ? FakeReply::fail(500, QStringLiteral("发送失败")) : FakeReply::ok()).withDelay(100));
        openLoaded();
        const QJsonArray operations{QJsonObject{{"insert", "你好\n"}}};
        view->sendMessage(operations);
        QCOMPARE(view->messages().size(), 51);
        QVERIFY(view->messages().first().loading);
        const QString id = view->messages().first().id;
        QTRY_VERIFY(!view->messages().first().loading);
        QCOMPARE(view->messages().first().id, id);
        QCOMPARE(view->messages().first().errorMsg.isEmpty(), !fails);
        const QJsonObject body = fixture.server.lastRequest("/channelSonRecord/sendByChannel")->json().toObject();
        QCOMPARE(body.value("channelSonId").toString(), QStringLiteral("c1"));
        QCOMPARE(body.value("type").toString(), QStringLiteral("text"));
    }

    // Hidden on one server, still shown on another that was never changed; remembered for the next visit.
    void memberColumnToggleIsPerServer() {
        openLoaded();
        QVERIFY(view->isMemberListShown());
        QCOMPARE(view->memberToggle()->tooltipText(), QStringLiteral("收起成员列表"));
        QTest::mouseClick(view->memberToggle(), Qt::LeftButton);
        QVERIFY(!view->isMemberListShown());
        QCOMPARE(view->memberToggle()->tooltipText(), QStringLiteral("展开成员列表"));
        QTRY_COMPARE(view->memberColumn()->width(), 0);
        // Folded away, its rows are no Tab stops.
        QTRY_VERIFY(view->memberColumn()->isHidden());
        QCOMPARE(fixture.core().preferences.value("member_list_s1").toBool(), false);
        view->setChannel("s2", "c1");
        QVERIFY(view->isMemberListShown());
        QVERIFY(!view->memberColumn()->isHidden());
        QCOMPARE(view->memberColumn()->width(), TextChannelPage::kMemberColumnWidth);
        view->setChannel("s1", "c1");
        QVERIFY(!view->isMemberListShown());
    }

    void previewBannerJoins_data() {
        QTest::addColumn<bool>("joinFails");
        QTest::newRow("joined") << false;
        QTest::newRow("join fails") << true;
    }
    void previewBannerJoins() {
        QFETCH(bool, joinFails);
        fixture.server.setReply("GET", "/channelSon/getChannelSon/s1/c1", FakeReply::ok(channelDetail("c1", false)));
        fixture.server.setReply("POST", "/channelInvite/joinChannel/123456",
                                joinFails ? FakeReply::fail(500, QStringLiteral("邀请码无效"))
                                          : FakeReply::ok(QJsonObject{{"id", "s1"},
                                                                      {"channelSonId", "c1"},
                                                                      {"defaultChannel", "c1"},
                                                                      {"name", QStringLiteral("柯沃")},
                                                                      {"isJoin", true}}));
        openLoaded();
        QVERIFY(view->previewBanner()->isVisible());
        // The banner's orange, beside its texts.
        const QImage banner = view->previewBanner()->grab().toImage();
        QCOMPARE(banner.pixelColor(banner.width() / 2, 8), QColor(0xFF, 0x90, 0x00));
        QTest::mouseClick(view->backButton(), Qt::LeftButton);
        QCOMPARE(navigator->paths, QStringList{QStringLiteral("/hot-channel")});
        if (!joinFails)
            fixture.server.setReply("GET", "/channelSon/getChannelSon/s1/c1", FakeReply::ok(channelDetail("c1", true)));
        QTest::mouseClick(view->joinButton(), Qt::LeftButton);
        QVERIFY(view->isJoining());
        QVERIFY(!view->joinButton()->isEnabled());
        QTRY_VERIFY(!view->isJoining());
        QVERIFY(view->joinButton()->isEnabled());
        QCOMPARE(fixture.server.requestCount("/channelInvite/joinChannel/123456"), 1);
        if (joinFails) {
            QVERIFY(view->previewBanner()->isVisible());
        } else {
            QCOMPARE(fixture.server.requestCount("/channel/getChannelList"), 1);
            QTRY_VERIFY(!view->previewBanner()->isVisible());
            QVERIFY(view->channelSon()->isExist);
        }
    }
};

KIVO_TEST(TestTextChannelPage)
#include "test_text_channel_page.moc"
