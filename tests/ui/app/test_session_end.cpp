#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/pages/friend/session_page_services.h"

#include "app/main_window.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "frame/sign_out.h"
#include "overlay/overlay_host.h"
#include "pages/channel/settings/channel_settings_overlay.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/session_item_page.h"
#include "pages/login_page/login_page.h"
#include "payments/payment_dialog.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "style/app_style.h"
#include "style/focus_ring.h"
#include "utils/start_detached.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <Qsci/qsciscintilla.h>
#include <memory>

using namespace kivo;
using namespace kivo::test;

namespace {
const QString kToken = QStringLiteral("tok-menu");
}

// The session ends under whatever the member has open over the window: it all goes before the sign-in screen
// shows, nothing sends again, and the sign-in form has the keyboard. And the keyboard focus goes where the member
// expects it, marked only while the keyboard is in use.
class TestSessionEnd : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<AppRouter> router;
    QPointer<SessionItemPage> page;
    int qrAsks = 0;

    OverlayHost *host() const { return window->overlayHost(); }
    QTextEdit *editor() const { return qobject_cast<ChatEdit *>(page->chat()->editor())->editor(); }

    PaymentDialog *openPayment() {
        PaymentDialog::Options options;
        options.amount = QStringLiteral("30");
        options.title = QStringLiteral("请选择支付方式");
        options.onGetQrCode = [this](QString) -> QCoro::Task<std::optional<PaymentQRCode>> {
            ++qrAsks;
            PaymentQRCode code;
            code.qrCode = QStringLiteral("pay://x");
            code.orderNo = QStringLiteral("A1");
            code.refreshSecond = 60;
            co_return code;
        };
        auto *dialog = new PaymentDialog(
            page, PaymentServices{fx.core().api, fx.core().webSocket, fx.services().images, fx.services().toaster},
            std::move(options));
        dialog->open();
        return dialog;
    }

    // Opens the overlay of that name over the conversation and hands back what the member sees of it.
    QWidget *open(const QString &kind) {
        if (kind == QStringLiteral("文件编辑")) {
            cloud::FileEditorRequest request;
            request.path = QStringLiteral("/config/server.properties");
            request.serverId = QStringLiteral("cs1");
            request.fileName = QStringLiteral("server.properties");
            return cloud::FileEditor::show(page, fx.core().api, fx.services().toaster, request);
        }
        if (kind == QStringLiteral("服务器设置"))
            return showChannelSettingsOverlay(page, fx.app.channels(), "S1", QStringLiteral("柯沃开黑官方"), "10001");
        if (kind == QStringLiteral("支付"))
            return openPayment();
        if (kind == QStringLiteral("确认"))
            return showConfirmDialog(page, QStringLiteral("提示"), QStringLiteral("内容"));
        const ContextMenuBuilder builder = [](CustomContextMenu *menu) {
            auto *entry = new QLabel(QStringLiteral("复制"));
            entry->setParent(menu);
            return QList<QWidget *>{entry};
        };
        startDetached(showCustomContextMenu(builder, page, QPoint(300, 300)));
        return OverlayDialog::openDialogs(host()).value(0);
    }

    void endSession(const QString &how) {
        if (how == QStringLiteral("401")) {
            QVERIFY(awaitFailure(fx.core().api.quiet().get(QStringLiteral("/probe"))));
        } else if (how == QStringLiteral("handshake")) {
            fx.core().api.sessionRefused(kToken);
        } else {
            QVERIFY(await(signOut(&fx.core().api, &fx.core().user)));
            goToLogin(*router);
        }
    }

    QLineEdit *phoneField() const { return window->findChild<QLineEdit *>(QStringLiteral("phoneField")); }

private slots:
    void initTestCase() {
        fx.setUp();
        AppStyle::install();
        fx.server.setReply("GET", "/friendRecord/getFriendRecord",
                           FakeReply::ok(QJsonObject{{"list", QJsonArray()}, {"isNested", false}}));
        fx.server.setReply("GET", "/servers/files/previewFile", FakeReply::ok(QStringLiteral("motd=hello")));
        fx.server.setReply("GET", "/probe", FakeReply::fail(401, QStringLiteral("请重新登录")));
        fx.server.setReply("GET", "/userProperty/getProperty",
                           FakeReply::ok(QJsonObject{{"balance", 100}, {"phone", "13800138000"}}));
    }
    void init() {
        fx.signIn();
        // Each case starts on an empty editor: a draft typed by the one before stays in the preferences.
        fx.core().preferences.remove(ChatEdit::draftKey(QStringLiteral("s1")));
        qrAsks = 0;
        window = std::make_unique<MainWindow>();
        OverlayHost::setMain(host());
        window->resize(1280, 800);
        std::vector<RouteDefinition> routes = AppRoutes::signedOut(fx.services());
        routes.push_back(RouteDefinition::makePage(QStringLiteral("/chat"), [this](const RouteState &) {
            const FriendSession session =
                FriendSession::fromJson({{"id", "s1"}, {"type", "friend"}, {"title", QStringLiteral("阿柯")}});
            page = new SessionItemPage("s1", session, sessionPageServices(fx));
            return page.data();
        }));
        router = std::make_unique<AppRouter>(
            std::move(routes), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        Navigator::install(router.get());
        window->setScreen(router->rootWidget());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        router->go(QStringLiteral("/chat"));
        QTRY_VERIFY(page && page->isVisible());
        editor()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), editor());
        QCOMPARE(editor()->toPlainText(), QString());
        fx.server.clearRequests();
    }
    void cleanup() {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(host()))
            dialog->close();
        QTRY_VERIFY(OverlayDialog::openDialogs(host()).isEmpty());
        Navigator::install(nullptr);
        OverlayHost::setMain(nullptr);
        window.reset();
        router.reset();
        fx.reset();
    }
    void cleanupTestCase() { fx.tearDown(); }

    void whatWasOpenEndsWithTheSession_data() {
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("how");
        QTest::newRow("文件编辑, 401") << "文件编辑"
                                       << "401";
        QTest::newRow("服务器设置, refused handshake") << "服务器设置"
                                                       << "handshake";
        QTest::newRow("支付, 401") << "支付"
                                   << "401";
        QTest::newRow("确认, sign-out") << "确认"
                                        << "sign-out";
        QTest::newRow("右键菜单, refused handshake") << "右键菜单"
                                                     << "handshake";
    }
    void whatWasOpenEndsWithTheSession() {
        QFETCH(QString, overlay);
        QFETCH(QString, how);
        QPointer<QWidget> shown = open(overlay);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        if (overlay == QStringLiteral("支付"))
            QTRY_COMPARE(qrAsks, 1);

        endSession(how);
        QTRY_COMPARE(router->currentPath(), QStringLiteral("/login"));
        QTRY_VERIFY(phoneField() && phoneField()->isVisible());
        QTRY_VERIFY(OverlayDialog::openDialogs(host()).isEmpty());
        QTRY_VERIFY(!shown || !shown->isVisible());
        // The payment dialog goes whole, and its code's countdown (a new code every minute) with it.
        if (overlay == QStringLiteral("支付"))
            QTRY_VERIFY(shown.isNull());
        QTRY_COMPARE(QApplication::focusWidget(), phoneField());
        // Whatever the member presses now reaches the sign-in form, and nothing of the session goes out.
        QTest::keyClicks(phoneField(), QStringLiteral("138"));
        QCOMPARE(phoneField()->text(), QStringLiteral("138"));
        QCOMPARE(fx.server.requestCount("/servers/files/saveFile"), 0);
        QCOMPARE(qrAsks, overlay == QStringLiteral("支付") ? 1 : 0);
    }

    // The file editor cannot save any more; what the member typed goes to the clipboard, and the member is told.
    void theEditorsUnsavedTextIsKept_data() {
        QTest::addColumn<bool>("edited");
        QTest::newRow("edited") << true;
        QTest::newRow("as loaded") << false;
    }
    void theEditorsUnsavedTextIsKept() {
        QFETCH(bool, edited);
        RecordingToasts toasts;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QPointer<QWidget> shown = open(QStringLiteral("文件编辑"));
        auto *dialog = qobject_cast<cloud::FileEditorDialog *>(shown.data());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->editor()->text(), QStringLiteral("motd=hello"));
        if (edited) {
            QTRY_COMPARE(QApplication::focusWidget(), dialog->editor()->codeEditor());
            QTest::keyClicks(dialog->editor()->codeEditor(), QStringLiteral("x"));
            QVERIFY(dialog->editor()->text() != QStringLiteral("motd=hello"));
        }
        const QString text = dialog->editor()->text();
        endSession(QStringLiteral("401"));
        QTRY_VERIFY(!shown || !shown->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), edited ? text : QStringLiteral("before"));
        QCOMPARE(toasts.texts(ToastType::info).contains(cloud::FileEditorDialog::keptOnClipboardText()), edited);
    }

    // Closed by Escape or by its button, a dialog gives the focus back to the editor that had it; the ring marks
    // it only when the keyboard closed the dialog.
    void theFocusGoesBackWhereItWas_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("取消 clicked") << "取消";
    }
    void theFocusGoesBackWhereItWas() {
        QFETCH(QString, how);
        QPointer<ConfirmDialog> dialog = showConfirmDialog(page, QStringLiteral("提示"), QStringLiteral("内容"));
        QTRY_VERIFY(dialog->isVisible());
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        if (how == QStringLiteral("取消"))
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QTRY_COMPARE(QApplication::focusWidget(), editor());
        QCOMPARE(FocusRing::ringOn(editor()) != nullptr, how != QStringLiteral("取消"));
        // And the next key goes to it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("ok"));
    }

    // The ring marks the focus while the member moves by keyboard, and never after the mouse moved it, however the
    // focus then travels (a dialog opening, a widget hiding and Qt passing the focus on).
    void theRingFollowsTheKeyboardOnly() {
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton);
        QPointer<ConfirmDialog> dialog = showConfirmDialog(page, QStringLiteral("提示"), QStringLiteral("内容"));
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QWidget *first = QApplication::focusWidget();
        QVERIFY(!FocusRing::ringOn(first));
        // Qt hands the focus on to the next control, by the Tab reason, when the focused one hides.
        first->hide();
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != first);
        QVERIFY(!FocusRing::ringOn(QApplication::focusWidget()));
        first->show();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *tabbed = QApplication::focusWidget();
        QVERIFY(dialog->isAncestorOf(tabbed));
        QVERIFY(FocusRing::ringOn(tabbed));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), editor());
        QVERIFY(!FocusRing::ringOn(editor()));
    }

    // Paid: the one way on has the keyboard.
    void thePaymentSuccessHasTheFocus() {
        QPointer<PaymentDialog> dialog = openPayment();
        QTRY_VERIFY(dialog->paymentCode());
        dialog->handlePaymentNotification({{"state", "ok"}, {"orderNo", "A1"}});
        QTRY_VERIFY(dialog->successView()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), dialog->successButton());
        QTest::keyClick(dialog->successButton(), Qt::Key_Return);
        QTRY_VERIFY(!dialog || dialog->isClosing());
        QTRY_COMPARE(QApplication::focusWidget(), editor());
    }
};

KIVO_TEST(TestSessionEnd)
#include "test_session_end.moc"
