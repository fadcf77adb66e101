#include "test_helpers.h"
#include "test_registry.h"
#include "ui/frame/menu/menu_fixture.h"
#include "ui/main_window_fixture.h"
#include "ui/pages/friend/session_page_services.h"

#include "app/main_window.h"
#include "dialogs/confirm_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "frame/tour/coach_mark_overlay.h"
#include "overlay/overlay_host.h"
#include "pages/chat/widgets/chat_edit.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/friend/session_item_page.h"
#include "services/app_exit_service.h"
#include "services/exit_dialog.h"
#include "services/exit_progress_dialog.h"
#include "services/tray_service.h"
#include "views/image_preview.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// Whatever lies over the window looking modal holds the keyboard while it shows: typed keys and Enter never reach
// the chat editor behind it, Escape closes it (where it can be closed) and the focus goes back to the editor.
class TestModalOverlays : public QObject {
    Q_OBJECT

    SignedInFixture fx;
    std::unique_ptr<MainWindow> window;
    QPointer<SessionItemPage> page;

    OverlayHost *host() const { return window->overlayHost(); }
    QTextEdit *editor() const { return qobject_cast<ChatEdit *>(page->chat()->editor())->editor(); }
    int sends() const { return fx.server.requestCount("/friendRecord/doSend"); }
    static bool inside(QWidget *overlay, QWidget *widget) {
        return widget && (widget == overlay || overlay->isAncestorOf(widget));
    }

    // Opens the overlay of that name over the conversation and hands it back.
    QWidget *open(const QString &overlay) {
        if (overlay == QStringLiteral("退出确认")) {
            window->pressClose();
            return fx.services().exit.openDialog();
        }
        if (overlay == QStringLiteral("正在退出..."))
            return ExitProgressDialog::open(host());
        if (overlay == QStringLiteral("确认"))
            return showConfirmDialog(page, QStringLiteral("提示"), QStringLiteral("内容"));
        if (overlay == QStringLiteral("设置"))
            return showSettingsOverlay(page, fx.app.frame());
        if (overlay == QStringLiteral("图片预览")) {
            if (!ImagePreview::showImage(page, &fx.services().images, QStringLiteral("http://127.0.0.1:9/a.png")))
                return nullptr;
            return OverlayDialog::openDialogs(host()).value(0);
        }
        CoachMarkTarget target;
        target.identifier = QStringLiteral("editor");
        target.rect = QRect(100, 100, 40, 40);
        auto *tour = new CoachMarkOverlay({target}, CoachMarkSettings{});
        tour->show(page);
        return tour;
    }

private slots:
    void initTestCase() {
        fx.setUp();
        fx.server.setReply("GET", "/friendRecord/getFriendRecord",
                           FakeReply::ok(QJsonObject{{"list", QJsonArray()}, {"isNested", false}}));
        fx.server.setReply("POST", "/friendRecord/doSend", FakeReply::ok());
    }
    void init() {
        fx.signIn();
        fx.services().tray.setTrayAvailableCheck([] { return false; });
        window = std::make_unique<MainWindow>();
        OverlayHost::setMain(host());
        window->setClosePressHandler([this] { fx.services().exit.handleClosePress(); });
        window->resize(1280, 800);
        const FriendSession session =
            FriendSession::fromJson({{"id", "s1"}, {"type", "friend"}, {"title", QStringLiteral("阿柯")}});
        page = new SessionItemPage("s1", session, sessionPageServices(fx));
        window->setScreen(page);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        fx.server.clearRequests();
    }
    void cleanup() {
        closeMainWindow(window);
        fx.reset();
    }
    void cleanupTestCase() { fx.tearDown(); }

    void keysStayWithTheOverlay_data() {
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<bool>("escapeCloses");
        QTest::newRow("退出确认") << "退出确认" << true;
        QTest::newRow("正在退出...") << "正在退出..." << false;
        QTest::newRow("确认") << "确认" << true;
        QTest::newRow("设置") << "设置" << true;
        QTest::newRow("图片预览") << "图片预览" << true;
        QTest::newRow("新手引导") << "新手引导" << true;
    }
    void keysStayWithTheOverlay() {
        QFETCH(QString, overlay);
        QFETCH(bool, escapeCloses);
        editor()->clear(); // the draft of the row before
        editor()->setFocus();
        QTRY_VERIFY(editor()->hasFocus());
        QTest::keyClicks(editor(), QStringLiteral("abc"));
        QCOMPARE(editor()->toPlainText(), QStringLiteral("abc"));

        QPointer<QWidget> shown = open(overlay);
        QVERIFY(shown);
        QTRY_VERIFY(shown->isVisible());
        QTRY_VERIFY(inside(shown, QApplication::focusWidget()));

        // Typed where the focus is, and sent to the editor as a window would if the focus were left behind it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
        QTest::keyClicks(editor(), QStringLiteral("def"));
        QTest::keyClick(editor(), Qt::Key_Return);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("abc"));
        QTRY_VERIFY(inside(shown, QApplication::focusWidget()));
        QVERIFY(shown->isVisible());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (!escapeCloses) {
            QCoreApplication::processEvents();
            QVERIFY(shown && shown->isVisible());
            QVERIFY(inside(shown, QApplication::focusWidget()));
            delete shown.data();
            QCOMPARE(sends(), 0);
            return;
        }
        QTRY_VERIFY(!shown || !shown->isVisible() || OverlayDialog::openDialogs(host()).isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), editor());
        QCOMPARE(editor()->toPlainText(), QStringLiteral("abc"));
        QCOMPARE(sends(), 0);
        // And with the overlay gone, Enter in the editor sends what it holds.
        QTest::keyClick(editor(), Qt::Key_Return);
        QTRY_COMPARE(sends(), 1);
    }

    // Enter in the exit question answers it, as its "确定" does; nothing reaches the editor.
    void enterAnswersTheExitQuestion() {
        editor()->clear(); // the draft of the row before
        editor()->setFocus();
        QTRY_VERIFY(editor()->hasFocus());
        QTest::keyClicks(editor(), QStringLiteral("abc"));
        window->pressClose();
        ExitDialog *dialog = fx.services().exit.openDialog();
        QVERIFY(dialog);
        // Hiding the window is what the answer does here (this window is no main window of the window service).
        dialog->select(ExitAction::minimizeToTray);
        QTRY_VERIFY(inside(dialog, QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!fx.services().exit.openDialog());
        QTRY_VERIFY(!fx.services().exit.isExiting());
        QCOMPARE(editor()->toPlainText(), QStringLiteral("abc"));
        QCOMPARE(sends(), 0);
    }
};

KIVO_TEST(TestModalOverlays)
#include "test_modal_overlays.moc"
