#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"

#include "app/main_window.h"
#include "app/overlay_host.h"
#include "pages/game/loading/game_loading_page.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/form/text_button.h"

#include <QDir>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The join's progress overlay and its failure notice on the main window, saved under tests/gallery/.
class TestGameLoadingPage : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;
    std::unique_ptr<MainWindow> window;

    GameLoadingPage *page() const { return app.services->gameOnlineScreen.loadingPage(); }

    void shoot(const QString &name) {
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/gallery");
        QVERIFY(QDir().mkpath(folder));
        QTest::qWait(400); // the dialog's fade-in has no end signal to wait on
        QVERIFY(window->grab().save(QDir(folder).filePath(name + ".png")));
    }

private slots:
    void initTestCase() {
        QVERIFY(server.listen());
        AppStyle::install();
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }
    void init() {
        app.build(server);
        window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        OverlayHost::setMain(window->overlayHost());
        window->show();
    }
    void cleanup() {
        OverlayHost::setMain(nullptr);
        window.reset();
        app.tearDown();
    }

    void showsTheStep_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("percent");
        QTest::newRow("firewall") << "正在检查系统设置..." << 0.05 << "5%";
        QTest::newRow("leaving one") << "正在离开网络: 8056c2e21c000001..." << 0.28 << "28%";
        QTest::newRow("done") << "网络连接成功" << 1.0 << "100%";
    }
    void showsTheStep() {
        QFETCH(QString, text);
        QFETCH(double, progress);
        QFETCH(QString, percent);
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        QVERIFY(page());
        QCOMPARE(page()->messageLabel()->text(), QStringLiteral("即将进入游戏..."));
        app.core->gameOnline.loadingState().update(text, progress);
        QCOMPARE(page()->messageLabel()->text(), text);
        QCOMPARE(page()->percentLabel()->text(), percent);
        if (progress == 0.28)
            shoot(QStringLiteral("game_loading_overlay"));
        // A click beside the card does not close it.
        QTest::mouseClick(page(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!page()->isClosing());
    }

    // Two quick clicks on "取消加载": one teardown, one close.
    void cancelOnce() {
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        QPointer<GameLoadingPage> opened = page();
        QCOMPARE(opened->cancelButton()->text(), QStringLiteral("取消加载"));
        QTRY_VERIFY(opened->cancelButton()->isVisible() && opened->cancelButton()->width() > 0);
        QTest::mouseClick(opened->cancelButton(), Qt::LeftButton);
        QTest::mouseClick(opened->cancelButton(), Qt::LeftButton);
        QVERIFY(opened->isClosing());
        QVERIFY(app.core->gameOnline.loadingState().isClosed());
        QTRY_VERIFY(!app.core->gameOnline.isLeaving());
        // Signed out: the teardown asked the server nothing.
        QVERIFY(server.requests().isEmpty());
    }

    void failureNotice() {
        app.core->gameOnline.loadingState().reset();
        app.services->gameOnlineScreen.openLoading();
        QPointer<GameLoadingPage> opened = page();
        const QString message = QStringLiteral("Exception: 启动节点时发生错误: Exception: 找不到ZeroTier节点程序: "
                                               "C:\\Kivo\\data\\app\\assets\\zerotier\\kivo-network_x64.exe");
        app.core->gameOnline.showNotification(message);
        QVERIFY(!opened || opened->isClosing());
        ConfirmDialog *notice = nullptr;
        QTRY_VERIFY((notice = window->overlayHost()->findChild<ConfirmDialog *>()) != nullptr);
        QCOMPARE(notice->contentLabel()->text(), message);
        QVERIFY(!notice->cancelButton());
        shoot(QStringLiteral("game_join_failure_notice"));
    }
};

KIVO_TEST(TestGameLoadingPage)
#include "test_game_loading_page.moc"
