#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "../../frame/menu/menu_fixture.h"
#include "build_settings.h"
#include "controls/app_button.h"
#include "pages/channel/invite/channel_invite_page.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

QJsonObject channelInvitePageInvitation() {
    return {{"id", "i1"},
            {"channelId", "20001"},
            {"channelSonId", "30001"},
            {"code", "AbC9"},
            {"userId", "10002"},
            {"nickname", QStringLiteral("阿柯")},
            {"headPortrait", ""},
            {"channelName", QStringLiteral("柯沃开黑官方")},
            {"channelIcon", ""},
            {"channelOnlineNum", 3},
            {"channelNum", 12}};
}

} // namespace

class TestChannelInvitePage : public QObject {
    Q_OBJECT

    SignedInFixture fixture;
    std::unique_ptr<RecordingNavigator> navigator;
    std::unique_ptr<QWidget> window;

    ChannelInvitePage *open() {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        CoreServices &core = fixture.core();
        auto *page = new ChannelInvitePage("AbC9",
                                           {core.api, core.user, core.channels, nullptr, fixture.services().toaster,
                                            *navigator, QUrl(fixture.server.baseUrl() + "/showChannelInvite")},
                                           window.get());
        page->resize(window->size());
        window->show();
        return page;
    }

private slots:
    void initTestCase() { fixture.setUp(); }
    void cleanupTestCase() { fixture.tearDown(); }
    void init() {
        navigator = std::make_unique<RecordingNavigator>();
        fixture.server.setReply("GET", "/channelInvite/getInviteInfo/AbC9",
                                FakeReply::ok(channelInvitePageInvitation()));
        fixture.server.setReply("POST", "/showChannelInvite", FakeReply::raw("", 0));
    }
    void cleanup() {
        window.reset();
        navigator.reset();
        fixture.reset();
        fixture.server.clearRequests();
    }

    // Only a 200 that says so counts as taken by a desktop client.
    void handOverIsTakenOnlyWhenItSaysSo_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("taken");
        QTest::newRow("taken") << 200 << QByteArray(R"({"success":true})") << true;
        QTest::newRow("refused") << 200 << QByteArray(R"({"success":false})") << false;
        QTest::newRow("error status") << 500 << QByteArray(R"({"success":true})") << false;
        QTest::newRow("not json") << 200 << QByteArray("ok") << false;
    }
    void handOverIsTakenOnlyWhenItSaysSo() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, taken);
        fixture.server.setReply("POST", "/showChannelInvite", FakeReply::raw(body, status, "application/json"));
        ChannelInvitePage *page = open();
        QSignalSpy answered(page, &ChannelInvitePage::handOverAnswered);
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(answered.at(0).at(0).toBool(), taken);
        QCOMPARE(fixture.server.lastRequest("/showChannelInvite")->json().toObject(), channelInvitePageInvitation());
        // As a browser sends it from the site's page: the client's server takes no other.
        QCOMPARE(fixture.server.lastRequest("/showChannelInvite")->header("Origin"), QByteArray(build::kSiteOrigin));
        QCOMPARE(page->view(), taken ? ChannelInvitePage::View::handedOver : ChannelInvitePage::View::invitation);
        if (taken) {
            page->handOverAgain();
            QTRY_COMPARE(answered.count(), 2);
            QCOMPARE(fixture.server.requestCount("/showChannelInvite"), 2);
        }
    }

    void unknownCodeShowsTheInvalidView() {
        RecordingToasts toasts;
        fixture.server.setReply("GET", "/channelInvite/getInviteInfo/AbC9", FakeReply::fail(500, "邀请不存在"));
        ChannelInvitePage *page = open();
        QTRY_COMPARE(page->view(), ChannelInvitePage::View::invalid);
        QCOMPARE(toasts.texts(ToastType::error), (QStringList{"邀请不存在", "获取邀请信息失败"}));
        QCOMPARE(fixture.server.requestCount("/showChannelInvite"), 0);
    }

    // Signed out, the button leads to the sign-in page with the code; signed in, it joins here.
    void continueJoinsOrSignsInFirst_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("path");
        QTest::newRow("signed out") << false << "使用网页版加入"
                                    << "/login?channelCode=AbC9";
        QTest::newRow("signed in") << true << "接受邀请"
                                   << "/channel/20001/30001";
    }
    void continueJoinsOrSignsInFirst() {
        QFETCH(bool, signedIn);
        QFETCH(QString, label);
        QFETCH(QString, path);
        if (signedIn)
            fixture.signIn();
        fixture.server.setReply("POST", "/channelInvite/joinChannel/AbC9",
                                FakeReply::ok(QJsonObject{{"id", "20001"},
                                                          {"channelSonId", "30001"},
                                                          {"defaultChannel", "30001"},
                                                          {"name", "柯沃"},
                                                          {"isJoin", true}}));
        ChannelInvitePage *page = open();
        QTRY_COMPARE(page->view(), ChannelInvitePage::View::invitation);
        QCOMPARE(page->mainButton()->options().text, label);
        const int listLoads = fixture.server.requestCount("/channel/getChannelList");
        page->handleContinue();
        QTRY_COMPARE(navigator->paths, QStringList{path});
        QCOMPARE(fixture.server.requestCount("/channelInvite/joinChannel/AbC9"), signedIn ? 1 : 0);
        QCOMPARE(fixture.server.requestCount("/channel/getChannelList") - listLoads, signedIn ? 1 : 0);
        QTRY_VERIFY(!page->isBusy());
    }
};

KIVO_TEST(TestChannelInvitePage)
#include "test_channel_invite_page.moc"
