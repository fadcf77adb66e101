#include "api_test_bed.h"
#include "test_registry.h"
#include "ui/front_toaster.h"

#include "build_settings.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "images/image_loader.h"
#include "kit/kit_fixture.h"
#include "pages/channel/components/invite_dialog.h"
#include "pages/friend/widgets/friend_list.h"
#include "theme/theme_provider.h"
#include "views/load_error_view.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace kivo;
using namespace kivo::test;

namespace {

const QString kCodePath = QStringLiteral("/channelInvite/getInviteCode/*");
const QString kSendPath = QStringLiteral("/channelInvite/sendInvite");

QString site() { return QString::fromUtf8(build::kSiteUrl); }

} // namespace

// The server invitation dialog against the fake server: its link, its countdown and sending to friends.
class TestInviteDialog : public QObject, ApiTestBed {
    Q_OBJECT

    ImageLoader images;
    FrontToaster toaster;
    std::unique_ptr<KitWindow> kit;

    InviteDialog *openDialog(const QString &channelSonId = QStringLiteral("30002")) {
        auto *dialog = new InviteDialog(kit->window.get(), {*api, &images, toaster}, QStringLiteral("20001"),
                                        QStringLiteral("柯沃开黑官方"), channelSonId);
        dialog->open();
        return dialog;
    }

private slots:
    void init() {
        QVERIFY(startApi());
        kit = std::make_unique<KitWindow>();
        const QJsonObject friendPage{
            {"list", QJsonArray{QJsonObject{
                         {"sessionId", "s-1"}, {"userId", "u-1"}, {"nickname", "阿柯"}, {"nicknameCode", "07"}}}},
            {"isNested", false}};
        server->setReply("GET", "/friendRelation/friendPage", FakeReply::ok(friendPage));
    }
    void cleanup() {
        kit.reset();
        stopApi();
    }

    void expireTimeText_data() {
        QTest::addColumn<qint64>("aheadMs"); // -1: no expiry time
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << qint64(-1) << "";
        QTest::newRow("one second") << qint64(1000) << "你的邀请链接，将在1 秒过期。";
        QTest::newRow("reached") << qint64(0) << "邀请链接已过期";
        QTest::newRow("days") << qint64(((6 * 24 + 23) * 60 + 59) * 60'000 + 58'000)
                              << "你的邀请链接，将在6天 23小时 59分钟 58 秒过期。";
    }
    void expireTimeText() {
        QFETCH(qint64, aheadMs);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::currentDateTime();
        const auto expiry = aheadMs < 0 ? std::nullopt : std::optional<QDateTime>(now.addMSecs(aheadMs));
        QCOMPARE(InviteDialog::expireTimeText(expiry, now), text);
    }

    // A second later the same link reads as expired.
    void countdownRunsOut() {
        const QDateTime expiry = QDateTime::currentDateTime().addSecs(1);
        QCOMPARE(InviteDialog::expireTimeText(expiry, expiry.addSecs(-1)),
                 QStringLiteral("你的邀请链接，将在1 秒过期。"));
        QCOMPARE(InviteDialog::expireTimeText(expiry, expiry.addMSecs(1)), QStringLiteral("邀请链接已过期"));
    }

    void linkLoad_data() {
        QTest::addColumn<QString>("channelSonId");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("expiryShown");
        const QString expiry = QDateTime::currentDateTime().addDays(2).toString(Qt::ISODate);
        QTest::newRow("code") << "30002" << FakeReply::ok(QJsonObject{{"inviteCode", "KV9"}, {"expireTime", expiry}})
                              << "/channelInvite/getInviteCode/20001/30002" << site() + "/invite/KV9" << true;
        QTest::newRow("no code, no channel") << "" << FakeReply::ok(QJsonObject{})
                                             << "/channelInvite/getInviteCode/20001/" << site() + "/invite/" << false;
        QTest::newRow("failure") << "30002" << FakeReply::fail(500, "服务器繁忙")
                                 << "/channelInvite/getInviteCode/20001/30002"
                                 << "" << false;
    }
    void linkLoad() {
        QFETCH(QString, channelSonId);
        QFETCH(FakeReply, reply);
        QFETCH(QString, path);
        QFETCH(QString, link);
        QFETCH(bool, expiryShown);
        server->setReply("GET", kCodePath, reply);
        InviteDialog *dialog = openDialog(channelSonId);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("邀请好友加入\"柯沃开黑官方\""));
        QVERIFY(dialog->isLoading());
        QTRY_VERIFY(!dialog->isLoading());
        QVERIFY(server->lastRequest(path));
        QCOMPARE(dialog->inviteLink(), link);
        QCOMPARE(dialog->linkLabel()->text(), link);
        QCOMPARE(dialog->copyButton()->isEnabled(), !link.isEmpty());
        QCOMPARE(dialog->countdown()->isActive(), !link.isEmpty());
        QCOMPARE(dialog->expiryLabel()->text().startsWith(QStringLiteral("你的邀请链接，将在")), expiryShown);
        QCOMPARE(dialog->linkFailed(), link.isEmpty());
        QTRY_COMPARE(dialog->linkError()->isVisible(), link.isEmpty());
        QCOMPARE(dialog->linkLabel()->isVisible(), !link.isEmpty());
        if (link.isEmpty()) {
            // The failure in the link's place, with "重试", not an empty link box.
            QVERIFY(dialog->expiryLabel()->text().isEmpty());
            QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("加载邀请码失败：服务器繁忙")});
            QCOMPARE(dialog->linkError()->textLabel()->text(), QStringLiteral("邀请链接加载失败"));
            server->setReply("GET", kCodePath, FakeReply::ok(QJsonObject{{"inviteCode", "KV9"}}));
            QTest::mouseClick(dialog->linkError()->retryButton(), Qt::LeftButton);
            QTRY_COMPARE(dialog->inviteLink(), site() + "/invite/KV9");
            QTRY_VERIFY(dialog->linkLabel()->isVisible());
            QVERIFY(!dialog->linkError()->isVisible());
            QVERIFY(dialog->copyButton()->isEnabled());
            QCOMPARE(server->requests(path).size(), 2);
            return;
        }
        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), link);
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"邀请链接已复制到剪贴板"});
        dialog->close();
        QVERIFY(!dialog->countdown()->isActive());
    }

    // The button is busy while the invitation is sent; only a sent one stays "已邀请".
    void sendingToAFriend_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("sent") << true;
        QTest::newRow("failed") << false;
    }
    void sendingToAFriend() {
        QFETCH(bool, ok);
        server->setReply("GET", kCodePath, FakeReply::ok(QJsonObject{{"inviteCode", "KV9"}}));
        server->setReply("POST", kSendPath,
                         (ok ? FakeReply::ok() : FakeReply::fail(500, "对方不接收邀请")).withDelay(50));
        InviteDialog *dialog = openDialog();
        QTRY_VERIFY(dialog->friendList()->inviteButton("s-1"));
        AppButton *button = dialog->friendList()->inviteButton("s-1");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(dialog->inviting(), QSet<QString>{"s-1"});
        QVERIFY(dialog->friendList()->inviteButton("s-1")->options().isLoading);
        QTRY_VERIFY(dialog->inviting().isEmpty());
        QCOMPARE(server->lastRequest(kSendPath)->json().toObject(),
                 (QJsonObject{{"channelId", "20001"}, {"channelSonId", "30002"}, {"sessionId", "s-1"}}));
        button = dialog->friendList()->inviteButton("s-1");
        QCOMPARE(dialog->invited().contains("s-1"), ok);
        QCOMPARE(button->options().text, ok ? QStringLiteral("已邀请") : QStringLiteral("邀请"));
        QCOMPARE(button->isActive(), !ok);
        if (ok)
            QCOMPARE(toasts->texts(ToastType::success), QStringList{"已向 阿柯 发送邀请"});
        else
            QCOMPARE(toasts->texts(ToastType::error), QStringList{QStringLiteral("邀请失败：对方不接收邀请")});
    }

    // An answer after closing changes nothing, though its toast still shows.
    void answerAfterClosing() {
        server->setReply("GET", kCodePath, FakeReply::ok(QJsonObject{{"inviteCode", "KV9"}}));
        server->setReply("POST", kSendPath, FakeReply::ok().withDelay(100));
        QPointer<InviteDialog> dialog = openDialog();
        QTRY_VERIFY(dialog->friendList()->inviteButton("s-1"));
        dialog->invite(dialog->friendList()->friends().first());
        dialog->close();
        QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"已向 阿柯 发送邀请"});
        if (dialog)
            QVERIFY(dialog->invited().isEmpty());
    }
};

KIVO_TEST(TestInviteDialog)
#include "test_invite_dialog.moc"
