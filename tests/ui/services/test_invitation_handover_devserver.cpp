#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "pages/channel/channel_invite_presenter.h"
#include "pages/channel/invite/channel_invite_page.h"
#include "pages/channel/widgets/channel_invite_dialog.h"
#include "services/channel/channel_provider.h"
#include "services/local/http_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

using namespace kivo;
using namespace kivo::test;

namespace {

struct Answer {
    int status = 0;
    QJsonObject body;
};

// What the web site's page sends to the local invitation server.
QCoro::Task<Answer> handOver(quint16 port, QString origin, QString code) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/showChannelInvite").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Origin", origin.toUtf8());
    // The page posts the whole record; the client only trusts its code.
    const QJsonObject posted{{"id", "x"},         {"channelId", "forged"}, {"channelSonId", "x"}, {"code", code},
                             {"userId", "x"},     {"nickname", "x"},       {"headPortrait", ""},  {"channelName", "x"},
                             {"channelIcon", ""}, {"channelOnlineNum", 0}, {"channelNum", 0}};
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(posted).toJson(QJsonDocument::Compact)));
    co_await reply.get();
    co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     QJsonDocument::fromJson(reply->readAll()).object()};
}

// The label of `page` showing `text`, when one is on the screen.
QLabel *findShownLabel(QWidget *page, const QString &text) {
    for (QLabel *label : page->findChildren<QLabel *>())
        if (label->text() == text && label->isVisible())
            return label;
    return nullptr;
}

} // namespace

class TestInvitationHandoverDevServer : public QObject {
    Q_OBJECT

    DevServerWindow client;
    std::unique_ptr<ChannelInvitePresenter> presenter;

    quint16 port() const { return client.app.core->invitations.serverPort(); }
    QString origin() const { return client.app.core->invitations.allowedOrigin(); }

private slots:
    void initTestCase() {
        QVERIFY(client.start());
        CoreServices &core = *client.app.core;
        presenter = std::make_unique<ChannelInvitePresenter>(core.api, &client.app.services->images);
        presenter->install(core);
        if (!core.invitations.isRunning())
            await(core.invitations.start());
        QVERIFY(core.invitations.isRunning());
        await(core.channels.loadChannels());
        client.router->go(QStringLiteral("/friend/friend-info/online"));
        QTRY_VERIFY(client.router->hasContext());
    }
    void cleanupTestCase() {
        presenter.reset();
        client.stop();
    }

    // A server the member belongs to opens on its default channel.
    void knownServerOpensIt() {
        const Answer answer = await(handOver(port(), origin(), "KIVO20001"));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, (QJsonObject{{"success", true}}));
        QTRY_COMPARE(client.router->currentLocation(), QStringLiteral("/channel/20001/30001"));
        QVERIFY(!presenter->dialog());
    }

    // The invitation page of this build reaches this build's client: opened in the window, it hands the invitation
    // to the local invitation server, the offer to join comes up and the page says it was sent.
    void invitationPageHandsOverToTheClient() {
        RecordingToasts toasts;
        client.router->go(QStringLiteral("/invite/KIVO20004"));
        ChannelInvitePage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<ChannelInvitePage *>(client.router->currentPage())));
        QTRY_VERIFY(presenter->dialog());
        QCOMPARE(presenter->dialog()->info().channelName, QStringLiteral("柯沃攻略站"));
        QTRY_COMPARE(page->view(), ChannelInvitePage::View::handedOver);
        QLabel *title = nullptr;
        QTRY_VERIFY((title = findShownLabel(page, QStringLiteral("已将消息发送到柯沃客户端"))));
        QVERIFY(page->mainButton() && page->mainButton()->isVisible());
        QCOMPARE(page->mainButton()->options().text, QStringLiteral("前往柯沃客户端查看"));
        QVERIFY(toasts.toasts.isEmpty());
        QPointer<ChannelInviteDialog> open = presenter->dialog();
        QTest::mouseClick(open->declineButton(), Qt::LeftButton);
        QTRY_VERIFY(!open || open->isClosing());
        client.router->go(QStringLiteral("/friend/friend-info/online"));
        QTRY_VERIFY(!qobject_cast<ChannelInvitePage *>(client.router->currentPage()));
    }

    // A code the API server does not know: one message in the client, and the web page is told it failed.
    void unknownCodeIsAnsweredAsFailed() {
        RecordingToasts toasts;
        const Answer answer = await(handOver(port(), origin(), "KIVO99999"));
        QCOMPARE(answer.status, 500);
        QCOMPARE(answer.body,
                 (QJsonObject{{"success", false}, {"message", QStringLiteral("处理请求失败: 邀请码无效或已过期")}}));
        QCOMPARE(toasts.texts(ToastType::error), QStringList{QStringLiteral("邀请码无效或已过期")});
        QVERIFY(!presenter->dialog());
    }

    // Another server is offered as the API server describes it; accepting joins and opens it.
    void unknownServerAsksFirst() {
        const Answer answer = await(handOver(port(), origin(), "KIVO20004"));
        QCOMPARE(answer.status, 200);
        QTRY_VERIFY(presenter->dialog());
        QCOMPARE(presenter->dialog()->info().channelName, QStringLiteral("柯沃攻略站"));
        QTest::qWait(300); // the dialog's fade-in, for the picture only
        QVERIFY(client.shoot("invitation_handover"));
        presenter->dialog()->accept();
        QTRY_COMPARE(client.router->currentLocation(), QStringLiteral("/channel/20004/30031"));
        QVERIFY(client.app.core->channels.channelById("20004"));
    }

    void foreignOriginIsRefused() {
        const Answer answer = await(handOver(port(), "http://127.0.0.9:1", "KIVO20001"));
        QCOMPARE(answer.status, 403);
    }
};

KIVO_TEST(TestInvitationHandoverDevServer)
#include "test_invitation_handover_devserver.moc"
