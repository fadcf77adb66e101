#include "test_registry.h"
#include "ui/app_services_fixture.h"

#include "overlay/overlay_host.h"
#include "services/app_exit_service.h"
#include "services/exit_dialog.h"
#include "services/exit_preference_service.h"
#include "services/exit_progress_dialog.h"
#include "services/preferences.h"
#include "services/tray_service.h"
#include "services/user/session_services.h"
#include "services/window_service.h"
#include "views/busy_spinner.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// A play engine whose leave ends when the test opens the gate.
class AppExitGate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

class FakeEngine : public SessionPlayEngine {
public:
    AppExitGate gate;
    bool immediate = true;
    int disposals = 0;
    QCoro::Task<void> init() override { co_return; }
    QCoro::Task<void> dispose() override {
        ++disposals;
        if (!immediate)
            co_await qCoro(&gate, &AppExitGate::opened);
    }
};

class FakeMonitor : public SessionProcessMonitor {
public:
    int stops = 0;
    QCoro::Task<void> startMonitoring() override { co_return; }
    void stopMonitoring() override { ++stops; }
};

} // namespace

class TestAppExit : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;
    std::unique_ptr<QWidget> window;
    OverlayHost *host = nullptr;
    FakeEngine engine;
    FakeMonitor monitor;
    int closes = 0;
    AppExitService *exit = nullptr;

    Preferences &prefs() { return app.core->preferences; }
    TrayService &tray() { return app.services->tray; }
    ExitPreferenceService preference() { return ExitPreferenceService(prefs()); }

    ExitDialog *dialog() const { return exit->openDialog(); }
    // The overlay host shows its layer on the next turn of the event loop.
    bool dialogShown() const { return dialog() && dialog()->isVisible(); }
    QPushButton *button(const char *name) const { return dialog()->findChild<QPushButton *>(name); }
    bool progressShown() const {
        auto *progress = host->findChild<ExitProgressDialog *>();
        return progress && progress->isVisible() &&
               progress->findChild<QLabel *>("exitProgressText")->text() == QStringLiteral("正在退出...") &&
               progress->findChild<BusySpinner *>() && progress->findChild<BusySpinner *>()->isSpinning();
    }
    void clickOption(const char *name) {
        auto *row = dialog()->findChild<QWidget *>(name);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    }

private slots:
    void initTestCase() { QVERIFY(server.listen()); }
    void init() {
        app.build(server);
        exit = &app.services->exit;
        window = std::make_unique<QWidget>();
        host = new OverlayHost(window.get());
        OverlayHost::setMain(host);
        app.services->windows.initializeMainWindow(window.get(), false);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        tray().setTrayAvailableCheck([] { return false; });
        closes = 0;
        engine.immediate = true;
        engine.disposals = 0;
        monitor.stops = 0;
        app.core->user.sessionServices().playEngine = &engine;
        app.core->user.sessionServices().processMonitor = &monitor;
        exit->setCloseWindow([this] { ++closes; });
        exit->setDisposeTimeoutMs(AppExitService::kDisposeTimeoutMs);
    }
    void cleanup() {
        QTRY_VERIFY(!exit->isExiting());
        OverlayHost::setMain(nullptr);
        window.reset();
        exit = nullptr;
        app.tearDown();
    }

    void firstPressAsksWithWhatCanBeDoneSelected() {
        exit->handleClosePress();
        QTRY_VERIFY(dialogShown());
        QCOMPARE(dialog()->findChild<QLabel *>("exitDialogTitle")->text(), QStringLiteral("退出确认"));
        // No tray here: closing is what can be done, so it comes selected.
        QCOMPARE(dialog()->selectedAction(), ExitAction::close);
        clickOption("exitOptionMinimize");
        QCOMPARE(dialog()->selectedAction(), ExitAction::minimizeToTray);
        QVERIFY(dialog()->findChild<QWidget *>("exitOptionMinimize")->findChild<QRadioButton *>()->isChecked());
        QVERIFY(!dialog()->findChild<QWidget *>("exitOptionClose")->findChild<QRadioButton *>()->isChecked());
        QVERIFY(!dialog()->findChild<QCheckBox *>("exitRemember")->isChecked());
        QVERIFY(button("exitConfirm")->isEnabled());
        QCOMPARE(button("exitCancel")->text(), QStringLiteral("取消"));
        QCOMPARE(button("exitConfirm")->text(), QStringLiteral("确定"));

        // A second press while it is open opens nothing more.
        ExitDialog *first = dialog();
        exit->handleClosePress();
        QCOMPARE(dialog(), first);

        // "确定" minimises (no tray here: to the taskbar) and stores nothing; the next press asks again.
        QTest::mouseClick(button("exitConfirm"), Qt::LeftButton);
        QTRY_VERIFY(window->isMinimized());
        QCOMPARE(closes, 0);
        QVERIFY(!prefs().contains("exit_action"));
        QVERIFY(!prefs().contains("show_exit_dialog"));
        QTRY_VERIFY(!dialog());
        exit->handleClosePress();
        QVERIFY(dialog());
        dialog()->cancel();
    }

    void rememberedCloseIsStoredAndUsed() {
        exit->handleClosePress();
        QTRY_VERIFY(dialogShown());
        clickOption("exitOptionClose");
        QCOMPARE(dialog()->selectedAction(), ExitAction::close);
        auto *line = dialog()->findChild<QWidget *>("exitRememberLine");
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 5, line->height() / 2));
        QVERIFY(dialog()->rememberChoice());
        QTest::mouseClick(button("exitConfirm"), Qt::LeftButton);
        QTRY_COMPARE(closes, 1);
        QCOMPARE(engine.disposals, 1);
        QCOMPARE(monitor.stops, 1);
        QCOMPARE(prefs().value("show_exit_dialog").toBool(), false);
        QCOMPARE(prefs().string("exit_action"), QStringLiteral("close"));
        QCOMPARE(prefs().value("remember_exit_choice").toBool(), true);

        // The next press closes without asking, showing "正在退出..." at once.
        engine.immediate = false;
        exit->handleClosePress();
        QVERIFY(!dialog());
        QTRY_VERIFY(progressShown());
        emit engine.gate.opened();
        QTRY_COMPARE(closes, 2);

        // After the settings reset the choice, the next press asks again.
        preference().clearExitPreference();
        exit->handleClosePress();
        QVERIFY(dialog());
        dialog()->cancel();
    }

    void cancelOrBarrierStoresNothing_data() {
        QTest::addColumn<bool>("barrier");
        QTest::newRow("取消") << false;
        QTest::newRow("click outside") << true;
    }
    void cancelOrBarrierStoresNothing() {
        QFETCH(bool, barrier);
        exit->handleClosePress();
        QTRY_VERIFY(dialogShown());
        clickOption("exitOptionClose");
        dialog()->findChild<QCheckBox *>("exitRemember")->setChecked(true);
        if (barrier)
            QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::mouseClick(button("exitCancel"), Qt::LeftButton);
        QTRY_VERIFY(!dialog());
        QCOMPARE(closes, 0);
        QVERIFY(!window->isMinimized());
        QVERIFY(!prefs().contains("exit_action"));
        QVERIFY(!prefs().contains("remember_exit_choice"));
    }

    void rememberedMinimiseHidesWithoutAsking() {
        preference().saveExitPreference(ExitAction::minimizeToTray);
        exit->handleClosePress();
        QVERIFY(!dialog());
        QTRY_VERIFY(window->isMinimized());
        QCOMPARE(closes, 0);
    }

    void unknownStoredActionCloses() {
        prefs().setValue("show_exit_dialog", false);
        prefs().setValue("exit_action", "explode");
        prefs().setValue("remember_exit_choice", true);
        exit->handleClosePress();
        QVERIFY(!dialog());
        QTRY_COMPARE(closes, 1);
    }

    void storedChoiceWithoutRememberDoesNothing() {
        // Asking switched off but nothing remembered: no action, as before.
        prefs().setValue("show_exit_dialog", false);
        exit->handleClosePress();
        QVERIFY(!dialog());
        QCoreApplication::processEvents();
        QCOMPARE(closes, 0);
        QVERIFY(!window->isMinimized());
    }

    void secondExitWhileLeavingIsIgnored() {
        engine.immediate = false;
        auto first = exit->handleExitAction(ExitAction::close);
        QVERIFY(exit->isExiting());
        QTRY_VERIFY(progressShown());
        auto second = exit->handleExitAction(ExitAction::close); // the tray's "退出" meanwhile
        auto third = exit->handleExitAction(ExitAction::minimizeToTray);
        QCOMPARE(engine.disposals, 1);
        QCOMPARE(closes, 0);
        QVERIFY(!window->isMinimized());
        emit engine.gate.opened();
        QTRY_COMPARE(closes, 1);
        QCOMPARE(monitor.stops, 1);
        QVERIFY(!exit->isExiting());
    }

    void hungLeaveClosesAfterTheTimeout() {
        engine.immediate = false; // never opened
        exit->setDisposeTimeoutMs(100);
        auto running = exit->handleExitAction(ExitAction::close);
        QTRY_VERIFY(progressShown());
        QTRY_COMPARE(closes, 1);
        QCOMPARE(monitor.stops, 1);
    }

    void withoutEngineOrMonitorTheWindowStillCloses() {
        app.core->user.sessionServices() = {};
        auto running = exit->handleExitAction(ExitAction::close);
        QTRY_COMPARE(closes, 1);
    }

    void closePressWithoutTrayTriesTheTrayAgainEachTime() {
        int attempts = 0;
        tray().setTrayAvailableCheck([&] {
            ++attempts;
            return false;
        });
        preference().saveExitPreference(ExitAction::minimizeToTray);
        exit->handleClosePress();
        exit->handleClosePress();
        QCOMPARE(attempts, 2);
        QVERIFY(!tray().isInitialized());
        QVERIFY(!tray().trayIcon());
    }
};

KIVO_TEST(TestAppExit)
#include "test_app_exit.moc"
