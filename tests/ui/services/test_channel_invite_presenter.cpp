#include "core/services/fake_signed_in_user.h"
#include "fake_api_server.h"
#include "recording_fakes.h"
#include "test_registry.h"

#include "app/main_window.h"
#include "app/overlay_host.h"
#include "models/channel/channel_invite_info.h"
#include "services/api_service.h"
#include "services/channel_invite_presenter.h"
#include "services/local/http_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject invitation(const QString &code = QStringLiteral("ABC123")) {
    return QJsonObject{{"id", "i1"},
                       {"channelId", "c1"},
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

    HttpService::Reply post(const QJsonObject &body) {
        return http->handle("POST", QStringLiteral("/showChannelInvite"), http->allowedOrigin().toUtf8(),
                            QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    QWidget *dialog() const { return presenter->dialog(); }
    QString text(const char *name) const { return dialog()->findChild<QLabel *>(name)->text(); }
    QPushButton *button(const char *name) const { return dialog()->findChild<QPushButton *>(name); }

private slots:
    void init() {
        window = std::make_unique<MainWindow>();
        window->resize(1280, 720);
        OverlayHost::setMain(window->overlayHost());
        navigator = std::make_unique<RecordingNavigator>();
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        api = std::make_unique<ApiService>(server->baseUrl());
        presenter = std::make_unique<ChannelInvitePresenter>(*api);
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

    void invitationComesToTheFrontWithTheDialog() {
        QVERIFY(!window->isVisible());
        const auto reply = post(invitation());
        QCOMPARE(reply.status, 200);
        QVERIFY(window->isVisible());
        QTRY_VERIFY(dialog() && dialog()->isVisible());
        QCOMPARE(text("inviterText"), QStringLiteral("阿柯 邀请你加入服务器"));
        QCOMPARE(text("channelNameText"), QStringLiteral("开黑群"));
        QCOMPARE(text("countsText"), QStringLiteral("3人在线  12成员"));
        QCOMPARE(button("acceptButton")->text(), QStringLiteral("接受邀请"));
        QCOMPARE(button("declineButton")->text(), QStringLiteral("不了，下次一定"));
        QVERIFY(navigator->paths.isEmpty());
    }

    void laterInvitationReplacesTheOpenOne() {
        post(invitation(QStringLiteral("FIRST")));
        QTRY_VERIFY(dialog());
        QPointer<QWidget> first = dialog();
        post(invitation(QStringLiteral("SECOND")));
        QTRY_VERIFY(!first);
        QTRY_VERIFY(dialog() && dialog()->isVisible());
        QCOMPARE(window->overlayHost()->findChildren<QPushButton *>("acceptButton").size(), 1);
    }

    void knownServerNavigatesAndClosesTheDialog() {
        post(invitation());
        QTRY_VERIFY(dialog());
        QPointer<QWidget> open = dialog();
        presenter->setKnownServerLookup([](const QString &id) -> std::optional<QString> {
            if (id == QStringLiteral("c1"))
                return QStringLiteral("general");
            return std::nullopt;
        });
        QCOMPARE(post(invitation()).status, 200);
        QCOMPARE(navigator->paths, QStringList{QStringLiteral("/channel/c1/general")});
        QTRY_VERIFY(!open);
        QVERIFY(!dialog());
    }

    void declineClosesWithoutSending() {
        post(invitation());
        QTRY_VERIFY(dialog());
        QPointer<QWidget> open = dialog();
        QTest::mouseClick(button("declineButton"), Qt::LeftButton);
        QTRY_VERIFY(!open);
        QCOMPARE(server->requests().size(), 0);
    }

    void acceptJoinsThenOpensTheServer() {
        server->setReply("POST", "/channelInvite/joinChannel/ABC123",
                         FakeReply::ok(QJsonObject{{"id", "c1"}, {"defaultChannel", "t1"}, {"name", "s"}}));
        post(invitation());
        QTRY_VERIFY(dialog());
        QPointer<QWidget> open = dialog();
        QTest::mouseClick(button("acceptButton"), Qt::LeftButton);
        QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/channel/c1/t1")});
        QTRY_VERIFY(!open);
    }

    void failedJoinKeepsTheDialogUsable() {
        RecordingToasts toasts;
        server->setReply("POST", "/channelInvite/joinChannel/ABC123",
                         FakeReply::fail(500, QStringLiteral("邀请已失效")));
        post(invitation());
        QTRY_VERIFY(dialog());
        QTest::mouseClick(button("acceptButton"), Qt::LeftButton);
        QTRY_COMPARE(toasts.texts(ToastType::error), QStringList{QStringLiteral("邀请已失效")});
        QTRY_VERIFY(button("acceptButton")->isEnabled());
        QCOMPARE(button("acceptButton")->text(), QStringLiteral("接受邀请"));
        QVERIFY(navigator->paths.isEmpty());
    }
};

KIVO_TEST(TestChannelInvitePresenter)
#include "test_channel_invite_presenter.moc"
