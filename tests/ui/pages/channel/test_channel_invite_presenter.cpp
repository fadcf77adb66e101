#include "core/services/fake_signed_in_user.h"
#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/recording_navigator.h"

#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "models/channel/channel_invite_info.h"
#include "overlay/overlay_host.h"
#include "pages/channel/channel_invite_presenter.h"
#include "pages/channel/widgets/channel_invite_dialog.h"
#include "services/api_service.h"
#include "services/local/http_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject invitation(const QString &code = QStringLiteral("ABC123"),
                       const QString &channelId = QStringLiteral("c1")) {
    return QJsonObject{{"id", "i1"},
                       {"channelId", channelId},
                       {"channelSonId", "cs1"},
                       {"code", code},
                       {"userId", "u1"},
                       {"nickname", QStringLiteral("阿柯")},
                       {"headPortrait", ""},
                       {"channelName", QStringLiteral("开黑群")},
                       {"channelIcon", ""},
                       {"channelOnlineNum", 3},
                       {"channelNum", 12}};
}
} // namespace

class TestChannelInvitePresenter : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ChannelInvitePresenter> presenter;
    std::unique_ptr<HttpService> http;
    std::unique_ptr<RecordingNavigator> navigator;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiService> api;
    FakeSignedInUser user;

    // The local invitation server's answer, once it has one.
    HttpService::Reply post(const QJsonObject &body) {
        return await(http->handle("POST", QStringLiteral("/showChannelInvite"), http->allowedOrigin().toUtf8(),
                                  QJsonDocument(body).toJson(QJsonDocument::Compact)));
    }

    // The API server knows the code: what the dialog shows comes from there.
    void resolves(const QJsonObject &record) {
        server->setReply("GET", "/channelInvite/getInviteInfo/" + record.value("code").toString(),
                         FakeReply::ok(record));
    }

    ChannelInviteDialog *dialog() const { return presenter->dialog(); }
    QString text(const char *name) const { return dialog()->findChild<QLabel *>(name)->text(); }

private slots:
    void init() {
        window = std::make_unique<MainWindow>();
        window->resize(1280, 720);
        OverlayHost::setMain(window->overlayHost());
        navigator = std::make_unique<RecordingNavigator>();
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        presenter = std::make_unique<ChannelInvitePresenter>(*api, nullptr);
        http = std::make_unique<HttpService>(0, user);
        http->setPresenter(presenter.get());
    }
    void cleanup() {
        presenter.reset();
        http.reset();
        OverlayHost::setMain(nullptr);
        window.reset();
        navigator.reset();
        api.reset();
        server.reset();
    }

    // The hand-over's own texts are not shown: the code is looked up and the server's answer is used.
    void invitationComesToTheFrontWithTheResolvedDialog() {
        resolves(invitation());
        QJsonObject forged = invitation();
        forged.insert("channelName", QStringLiteral("假的服务器"));
        QVERIFY(!window->isVisible());
        const auto reply = post(forged);
        QCOMPARE(reply.status, 200);
        QVERIFY(window->isVisible());
        QTRY_VERIFY(dialog() && dialog()->isVisible());
        QCOMPARE(text("inviterText"), QStringLiteral("阿柯 邀请你加入服务器"));
        QCOMPARE(text("channelNameText"), QStringLiteral("开黑群"));
        QCOMPARE(text("countsText"), QStringLiteral("3人在线  12成员"));
        QVERIFY(!dialog()->isBarrierDismissible());
        QVERIFY(navigator->paths.isEmpty());
    }

    // A lookup that fails shows nothing but one message, and the web page is told it failed and why.
    void aFailedLookupIsToldOnce_data() {
        QTest::addColumn<FakeReply>("lookup");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("answer");
        QTest::newRow("unknown code") << FakeReply::fail(500, QStringLiteral("邀请码无效或已过期"))
                                      << QStringLiteral("邀请码无效或已过期")
                                      << QStringLiteral("处理请求失败: 邀请码无效或已过期");
        QTest::newRow("unreadable record") << FakeReply::ok(QJsonObject{{"code", "ABC123"}})
                                           << QStringLiteral("获取邀请信息失败") << QStringLiteral("处理请求失败: ");
        QTest::newRow("no answer") << FakeReply::silence() << QStringLiteral("获取邀请信息失败")
                                   << QStringLiteral("处理请求失败: 获取邀请信息超时");
    }
    void aFailedLookupIsToldOnce() {
        QFETCH(FakeReply, lookup);
        QFETCH(QString, toast);
        QFETCH(QString, answer);
        RecordingToasts toasts;
        http->setAnswerTimeoutMs(200);
        server->setReply("GET", "/channelInvite/getInviteInfo/ABC123", lookup);
        const HttpService::Reply reply = post(invitation());
        QCOMPARE(reply.status, 500);
        const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QCOMPARE(body.value("success"), QJsonValue(false));
        QVERIFY2(body.value("message").toString().startsWith(answer), qPrintable(body.value("message").toString()));
        QCOMPARE(toasts.texts(ToastType::error), QStringList{toast});
        QVERIFY(!dialog());
    }

    // A later hand-over replaces only the accept dialog; another dialog the member has open stays.
    void laterInvitationReplacesOnlyItsOwnDialog() {
        resolves(invitation(QStringLiteral("FIRST")));
        resolves(invitation(QStringLiteral("SECOND")));
        auto *other = new OverlayDialog(window.get());
        other->open();
        post(invitation(QStringLiteral("FIRST")));
        QTRY_VERIFY(dialog());
        QPointer<ChannelInviteDialog> first = dialog();
        post(invitation(QStringLiteral("SECOND")));
        QTRY_VERIFY(dialog() && dialog() != first);
        QCOMPARE(dialog()->info().code, QStringLiteral("SECOND"));
        QVERIFY(!first || first->isClosing());
        QVERIFY(!other->isClosing());
        other->close();
    }

    // The server the code resolves to decides, not the id the hand-over names.
    void knownServerNavigatesAndClosesTheDialog() {
        resolves(invitation(QStringLiteral("ABC123"), QStringLiteral("c1")));
        post(invitation());
        QTRY_VERIFY(dialog());
        QPointer<ChannelInviteDialog> open = dialog();
        presenter->setKnownServerLookup([](const QString &id) -> std::optional<QString> {
            if (id == QStringLiteral("c1"))
                return QStringLiteral("general");
            return std::nullopt;
        });
        QCOMPARE(post(invitation(QStringLiteral("ABC123"), QStringLiteral("elsewhere"))).status, 200);
        QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/channel/c1/general")});
        QTRY_VERIFY(!open || open->isClosing());
        QVERIFY(!dialog());
    }

    void declineClosesWithoutSending() {
        resolves(invitation());
        post(invitation());
        QTRY_VERIFY(dialog());
        QPointer<ChannelInviteDialog> open = dialog();
        QTest::mouseClick(dialog()->declineButton(), Qt::LeftButton);
        QTRY_VERIFY(!open || open->isClosing());
        QCOMPARE(server->requestCount("/channelInvite/joinChannel/ABC123"), 0);
    }

    void acceptJoinsThenOpensTheServer() {
        resolves(invitation());
        server->setReply(
            "POST", "/channelInvite/joinChannel/ABC123",
            FakeReply::ok(QJsonObject{
                {"id", "c1"}, {"channelSonId", "t1"}, {"defaultChannel", "t1"}, {"name", "s"}, {"isJoin", true}}));
        int reloads = 0;
        presenter->setAfterJoin([&reloads]() -> QCoro::Task<void> {
            ++reloads;
            co_return;
        });
        post(invitation());
        QTRY_VERIFY(dialog());
        QPointer<ChannelInviteDialog> open = dialog();
        QTest::mouseClick(dialog()->acceptButton(), Qt::LeftButton);
        QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/channel/c1/t1")});
        QCOMPARE(reloads, 1);
        QTRY_VERIFY(!open || open->isClosing());
    }

    void failedJoinKeepsTheDialogUsable() {
        RecordingToasts toasts;
        resolves(invitation());
        server->setReply("POST", "/channelInvite/joinChannel/ABC123",
                         FakeReply::fail(500, QStringLiteral("邀请已失效")));
        post(invitation());
        QTRY_VERIFY(dialog());
        QTest::mouseClick(dialog()->acceptButton(), Qt::LeftButton);
        QTRY_COMPARE(toasts.texts(ToastType::error), QStringList{QStringLiteral("邀请已失效")});
        QTRY_VERIFY(!dialog()->isBusy());
        QVERIFY(dialog()->acceptButton()->isActive());
        QVERIFY(navigator->paths.isEmpty());
    }
};

KIVO_TEST(TestChannelInvitePresenter)
#include "test_channel_invite_presenter.moc"
