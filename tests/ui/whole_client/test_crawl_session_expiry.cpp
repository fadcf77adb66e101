#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "api/user/user_api.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "overlay/overlay_host.h"
#include "pages/channel/settings/channel_settings_overlay.h"
#include "pages/login_page/login_page.h"
#include "pages/store/store_page.h"
#include "payments/payment_dialog.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"
#include "services/api_service.h"
#include "services/websocket_service.h"
#include "utils/start_detached.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over a session the server forgets halfway: the client says so once and shows the sign-in.
class TestCrawlSessionExpiry : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    QList<OverlayDialog *> dialogs() const { return OverlayDialog::openDialogs(ui.window->overlayHost()); }
    QLineEdit *phoneField() const { return ui.window->findChild<QLineEdit *>(QStringLiteral("phoneField")); }

    bool signIn() {
        if (!ui.app.core->user.isLoggedIn()) {
            const QJsonObject payload =
                await(UserApi(ui.app.core->api).pwdLogin(QStringLiteral("13800138000"), QStringLiteral("kivo1234")));
            await(ui.app.core->user.saveUserInfo(payload));
        }
        return ui.app.core->user.isLoggedIn() &&
               QTest::qWaitFor([this] { return ui.app.core->webSocket.isConnected(); }, kWaitBoundMs);
    }
    bool goTo(const QString &location) {
        ui.router->go(location);
        const bool shown = QTest::qWaitFor(
            [this, location] { return ui.router->currentLocation() == location && ui.router->currentPage(); },
            kWaitBoundMs);
        crawler->settle();
        return shown;
    }

    // Opens the dialog as the member would meet it and hands back the one on top.
    OverlayDialog *open(const QString &kind) {
        if (kind == QStringLiteral("文件编辑")) {
            if (!crawler->openCloudServerHome() || !goTo(QStringLiteral("/cloud-server/manage/cs-1001/files")))
                return nullptr;
            cloud::FileEditorRequest request;
            request.path = QStringLiteral("/");
            request.isEdit = false;
            request.serverId = QStringLiteral("cs-1001");
            auto *editor =
                cloud::FileEditor::show(ui.router->currentPage(), ui.app.core->api, ui.app.services->toaster, request);
            QTest::keyClicks(editor->editor()->nameField(), QStringLiteral("notes.txt"));
            QTest::keyClicks(editor->editor()->codeEditor(), QStringLiteral("motd=kept"));
            return editor;
        }
        if (kind == QStringLiteral("服务器设置")) {
            if (!goTo(QStringLiteral("/channel/20001/30002")))
                return nullptr;
            return showChannelSettingsOverlay(ui.router->currentPage(), ui.app.channels(), QStringLiteral("20001"),
                                              QStringLiteral("柯沃开黑官方"), QStringLiteral("10001"));
        }
        if (kind == QStringLiteral("充值")) {
            if (!goTo(QStringLiteral("/store")))
                return nullptr;
            // The action paints its label: the page names it.
            auto *store = qobject_cast<StorePage *>(ui.router->currentPage());
            QWidget *recharge = store ? store->actionButton(QStringLiteral("充值")) : nullptr;
            if (!recharge || !QTest::qWaitFor([recharge] { return recharge->isVisible(); }, kWaitBoundMs))
                return nullptr;
            crawler->click(recharge);
            if (!QTest::qWaitFor([this] { return !dialogs().isEmpty(); }, kWaitBoundMs))
                return nullptr;
            return dialogs().value(0);
        }
        if (!goTo(QStringLiteral("/friend/friend-info/all")))
            return nullptr;
        if (kind == QStringLiteral("退出登录")) {
            // The sign-out question over the member's settings: two dialogs, one over the other.
            auto *settings = showSettingsOverlay(ui.router->currentPage(), ui.app.frame());
            auto *entry = settings->findChild<SettingsOverlay *>()->entryButton(SettingsOverlay::signOutEntry());
            if (!QTest::qWaitFor([entry] { return entry->isVisible(); }, kWaitBoundMs))
                return nullptr;
            crawler->click(entry);
            if (!QTest::qWaitFor([this] { return dialogs().size() == 2; }, kWaitBoundMs))
                return nullptr;
            return dialogs().value(1);
        }
        const ContextMenuBuilder builder = [](CustomContextMenu *menu) {
            auto *entry = new QLabel(QStringLiteral("复制"));
            entry->setParent(menu);
            return QList<QWidget *>{entry};
        };
        startDetached(showCustomContextMenu(builder, ui.router->currentPage(), QPoint(400, 300)));
        return dialogs().value(0);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    void anExpiryMidCrawlIsToldOnce() {
        RecordingToasts toasts;
        // A reconnect comes at once, so its refused handshake races the pages' requests.
        ui.app.core->webSocket.setReconnectIntervalMs(1);
        crawler->crawl(crawler->route(QStringLiteral("/friend/friend-info/online")));
        QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QTRY_VERIFY(ui.app.core->webSocket.isConnected());
        QVERIFY(!toasts.texts(ToastType::error).contains(ApiService::sessionExpiredText()));

        const QJsonObject forgot =
            await(ui.app.core->api.post(QStringLiteral("/dev/forgetSessions"), QJsonObject{})).toObject();
        QVERIFY(forgot.value(QStringLiteral("forgotten")).toInt() > 0);
        // The crawl goes on where the member was, until the sign-in shows: then there is nothing left to crawl
        // and nothing to bring back.
        const auto ended = [this] {
            return !ui.app.core->user.isLoggedIn() || ui.router->currentPath() == QStringLiteral("/login");
        };
        CrawlPlace place = crawler->route(QStringLiteral("/friend/friend-info/all"));
        place.scope = [ended, scope = place.scope] { return ended() ? QWidgetList{} : scope(); };
        place.isShown = [ended, shown = place.isShown] { return ended() || shown(); };
        place.open = [ended, open = place.open] {
            if (!ended())
                open();
        };
        crawler->crawl(place);
        for (const QString &line : crawler->takeFaults())
            if (line.contains(QStringLiteral("Qt warning")))
                faults << line;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        QTRY_COMPARE(ui.router->currentPath(), QStringLiteral("/login"));
        QTRY_VERIFY(qobject_cast<LoginPage *>(ui.router->currentPage()) && ui.router->currentPage()->isVisible());
        QVERIFY(!ui.app.core->user.isLoggedIn());
        QTRY_VERIFY(!ui.app.core->webSocket.hasChannel());
        crawler->settle();
        QCOMPARE(toasts.texts(ToastType::error).count(ApiService::sessionExpiredText()), 1);
        QCOMPARE(ApiService::sessionExpiredText(), QStringLiteral("登录已过期，请重新登录"));
    }

    // The server forgets the session while a dialog is open: the dialog goes with the session, the member is told
    // once, the sign-in form has the keyboard, and typed text the server can no longer take is on the clipboard.
    void aDialogOpenWhenTheSessionEndsGoesWithIt_data() {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"文件编辑", "服务器设置", "充值", "退出登录", "右键菜单"})
            QTest::newRow(kind) << QString::fromUtf8(kind);
    }
    void aDialogOpenWhenTheSessionEndsGoesWithIt() {
        QFETCH(QString, kind);
        ui.app.core->webSocket.setReconnectIntervalMs(1);
        QVERIFY(signIn());
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
        QPointer<OverlayDialog> shown = open(kind);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        crawler->settle();
        RecordingToasts toasts;

        const QJsonObject forgot =
            await(ui.app.core->api.post(QStringLiteral("/dev/forgetSessions"), QJsonObject{})).toObject();
        QVERIFY(forgot.value(QStringLiteral("forgotten")).toInt() > 0);
        QTRY_COMPARE(ui.router->currentPath(), QStringLiteral("/login"));
        QTRY_VERIFY(phoneField() && phoneField()->isVisible());
        QVERIFY(!ui.app.core->user.isLoggedIn());
        QTRY_VERIFY(dialogs().isEmpty());
        QTRY_VERIFY(!shown || !shown->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), phoneField());
        crawler->settle();
        QCOMPARE(toasts.texts(ToastType::error).count(ApiService::sessionExpiredText()), 1);
        if (kind == QStringLiteral("文件编辑")) {
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("motd=kept"));
            QVERIFY(toasts.texts(ToastType::info).contains(cloud::FileEditorDialog::keptOnClipboardText()));
        }
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlSessionExpiry)
#include "test_crawl_session_expiry.moc"
