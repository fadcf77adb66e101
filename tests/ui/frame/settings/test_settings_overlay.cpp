#include "kit/open_dialog.h"
#include "recording_fakes.h"
#include "test_gate.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/recording_navigator.h"

#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "frame/menu/user_info_tooltip.h"
#include "frame/settings/settings_overlay.h"
#include "pages/account/personal_settings_page.h"
#include "pages/account/security_privacy_page.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/user/user_service.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace kivo;
using namespace kivo::test;

class TestSettingsOverlay : public QObject {
    Q_OBJECT

    SignedInFixture services;
    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<ExtraNavigator> navigator;
    RecordingToasts toasts;

    SettingsOverlay *open() {
        showSettingsOverlay(kit->window.get(), services.app.frame());
        SettingsOverlay *overlay = nullptr;
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(kit->host))
            if (auto *found = dialog->findChild<SettingsOverlay *>())
                overlay = found;
        return overlay;
    }

    static void tap(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    template <typename T> T *openDialog() { return anyOpenDialog<T>(kit->host); }

    bool overlayOpen() const {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(kit->host))
            if (dialog->findChild<SettingsOverlay *>() && !dialog->isClosing())
                return true;
        return false;
    }

private slots:
    void initTestCase() {
        services.setUp();
        services.server.setReply(
            "GET", "/user/getInfoBySetting",
            FakeReply::ok(QJsonObject{{"userInfo", QJsonObject{{"nickname", QStringLiteral("柯沃玩家")}}},
                                      {"badgeList", QJsonArray()}}));
    }
    void cleanupTestCase() { services.tearDown(); }
    void init() {
        kit = std::make_unique<KitWindow>();
        navigator = std::make_unique<ExtraNavigator>();
        services.signIn();
        services.server.setReply("POST", "/user/logout", FakeReply::ok());
        services.server.clearRequests();
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        navigator.reset();
        services.reset();
    }

    void coversTheWindowAndClosesOnTheDimmedArea() {
        SettingsOverlay *overlay = open();
        QVERIFY(overlay);
        QTRY_COMPARE(overlay->panelRect().bottom() + 1, 720 - 20);
        QCOMPARE(overlay->panelRect().top(), 40);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(600, 10));
        QTRY_VERIFY(OverlayDialog::openDialogs(kit->host).isEmpty());
    }

    void theUserCardOpensItInsteadOfItself() {
        OverlayDialog *card = UserInfoTooltip::showUserInfo(kit->window.get(), services.app.frame());
        QVERIFY(card);
        auto *settings = card->findChild<QToolButton *>(QStringLiteral("userSettingsButton"));
        QTest::mouseClick(settings, Qt::LeftButton);
        QVERIFY(card->isClosing());
        QTRY_VERIFY(overlayOpen());
    }

    void opensOnPersonalSettingsAndReloadsOnlyAnotherEntry() {
        SettingsOverlay *overlay = open();
        QCOMPARE(overlay->selectedEntry(), QStringLiteral("个人设置"));
        QVERIFY(qobject_cast<PersonalSettingsPage *>(overlay->currentPage()));
        QTRY_COMPARE(services.server.requestCount("/user/getInfoBySetting"), 1);

        QPointer<QWidget> first = overlay->currentPage();
        tap(overlay->entryButton(QStringLiteral("个人设置")));
        QCOMPARE(overlay->currentPage(), first.data());

        tap(overlay->entryButton(QStringLiteral("安全与隐私")));
        QVERIFY(qobject_cast<SecurityPrivacyPage *>(overlay->currentPage()));
        QTRY_VERIFY(!first);

        tap(overlay->entryButton(QStringLiteral("个人设置")));
        QTRY_COMPARE(services.server.requestCount("/user/getInfoBySetting"), 2);
    }

    void cancellingTheSignOutKeepsThePage() {
        SettingsOverlay *overlay = open();
        tap(overlay->entryButton(QStringLiteral("外观主题")));
        tap(overlay->entryButton(QStringLiteral("退出登录")));
        auto *confirm = openDialog<ConfirmDialog>();
        QVERIFY(confirm);
        QCOMPARE(confirm->contentLabel()->text(), QStringLiteral("确定要退出登录吗？"));
        confirm->cancel();
        QCOMPARE(overlay->selectedEntry(), QStringLiteral("外观主题"));
        QCOMPARE(services.server.requestCount("/user/logout"), 0);
    }

    void signOut_data() {
        QTest::addColumn<bool>("serverAccepts");
        QTest::newRow("accepted") << true;
        QTest::newRow("server error") << false;
    }
    void signOut() {
        QFETCH(bool, serverAccepts);
        if (!serverAccepts)
            services.server.setReply("POST", "/user/logout", FakeReply::fail(500, QStringLiteral("服务器错误")));
        SettingsOverlay *overlay = open();
        tap(overlay->entryButton(QStringLiteral("系统设置")));
        tap(overlay->entryButton(QStringLiteral("退出登录")));
        auto *confirm = openDialog<ConfirmDialog>();
        QVERIFY(confirm);
        confirm->confirm();
        QTRY_VERIFY(!openDialog<ConfirmDialog>());
        if (serverAccepts) {
            QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/login")});
            QVERIFY(!services.core().user.isLoggedIn());
            QTRY_VERIFY(!overlayOpen());
        } else {
            QVERIFY(services.core().user.isLoggedIn());
            QVERIFY(navigator->paths.isEmpty());
            QVERIFY(overlayOpen());
            QCOMPARE(overlay->selectedEntry(), QStringLiteral("系统设置"));
            QCOMPARE(toasts.texts(ToastType::error).size(), 1);
        }
    }

    // A request of the member's still runs when the member signs out; the server answers it only after the
    // sign-out voided the token. What it answers is not shown, and nothing goes out with the old token again.
    void aRequestOutlivingTheSignOutIsNotShown_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused token") << 401 << QStringLiteral("登录已过期，请重新登录");
        QTest::newRow("other failure") << 500 << QStringLiteral("服务器错误");
    }
    void aRequestOutlivingTheSignOutIsNotShown() {
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString path = QStringLiteral("/user/getInfo");
        Gate gate;
        services.server.setReply("GET", path, FakeReply::fail(status, message).heldBy(&gate));
        ApiService &api = services.core().api;
        auto pending = api.get(path);
        QTRY_COMPARE(services.server.requestCount(path), 1);
        const QByteArray token = services.server.lastRequest(path)->header("authorization");
        QVERIFY(!token.isEmpty());

        SettingsOverlay *overlay = open();
        tap(overlay->entryButton(QStringLiteral("退出登录")));
        auto *confirm = openDialog<ConfirmDialog>();
        QVERIFY(confirm);
        confirm->confirm();
        QTRY_COMPARE(navigator->paths, QStringList{QStringLiteral("/login")});
        QCOMPARE(services.server.lastRequest("/user/logout")->header("authorization"), token);

        gate.release();
        QCOMPARE(awaitFailure<ApiException>(std::move(pending)), std::optional<QString>(message));
        services.server.setReply("GET", path, FakeReply::ok(QJsonObject()));
        await(api.get(path));
        QVERIFY(services.server.lastRequest(path)->header("authorization").isEmpty());
        QVERIFY2(toasts.toasts.isEmpty(), qPrintable(toasts.texts(ToastType::error).join(" | ")));
        QCOMPARE(navigator->paths, QStringList{QStringLiteral("/login")});
    }
};

KIVO_TEST(TestSettingsOverlay)
#include "test_settings_overlay.moc"
