#include "test_registry.h"

#include "app/overlay_host.h"
#include "services/app_exit_service.h"
#include "services/exit_preference_service.h"
#include "services/preferences.h"
#include "services/tray_service.h"
#include "services/user/session_services.h"
#include "services/window_service.h"
#include "widgets/busy_spinner.h"
#include "widgets/dialogs/exit_dialog.h"
#include "widgets/dialogs/exit_progress_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <qcoro/qcorosignal.h>

using namespace kivo;

namespace {

// A play engine whose leave ends when the test opens the gate.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

class FakeEngine : public SessionPlayEngine {
public:
    Gate gate;
    bool immediate = true;
    int disposals = 0;
    QCoro::Task<void> init() override { co_return; }
    QCoro::Task<void> dispose() override {
        ++disposals;
        if (!immediate)
            co_await qCoro(&gate, &Gate::opened);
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

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QWidget> window;
    OverlayHost *host = nullptr;
    FakeEngine engine;
    FakeMonitor monitor;
    int closes = 0;
    AppExitService &exit = AppExitService::instance();

    ExitDialog *dialog() const { return exit.openDialog(); }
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
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        Preferences::instance().useFile(dir->filePath("prefs.ini"));
        window = std::make_unique<QWidget>();
        host = new OverlayHost(window.get());
        OverlayHost::setMain(host);
        WindowService::instance().initializeMainWindow(window.get(), false);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        TrayService::instance().setTrayAvailableCheck([] { return false; });
        closes = 0;
        engine.immediate = true;
        engine.disposals = 0;
        monitor.stops = 0;
        SessionServices::playEngine = &engine;
        SessionServices::processMonitor = &monitor;
        exit.setCloseWindow([this] { ++closes; });
        exit.setDisposeTimeoutMs(AppExitService::kDisposeTimeoutMs);
    }
    void cleanup() {
        QTRY_VERIFY(!exit.isExiting());
        SessionServices::playEngine = nullptr;
        SessionServices::processMonitor = nullptr;
        OverlayHost::setMain(nullptr);
        window.reset();
    }

    void firstPressAsksWithWhatCanBeDoneSelected() {
        exit.handleClosePress();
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
        exit.handleClosePress();
        QCOMPARE(dialog(), first);

        // "确定" minimises (no tray here: to the taskbar) and stores nothing; the next press asks again.
        QTest::mouseClick(button("exitConfirm"), Qt::LeftButton);
        QTRY_VERIFY(window->isMinimized());
        QCOMPARE(closes, 0);
        QVERIFY(!Preferences::instance().contains("exit_action"));
        QVERIFY(!Preferences::instance().contains("show_exit_dialog"));
        QTRY_VERIFY(!dialog());
        exit.handleClosePress();
        QVERIFY(dialog());
        dialog()->cancel();
    }

    void rememberedCloseIsStoredAndUsed() {
        exit.handleClosePress();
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
        QCOMPARE(Preferences::instance().value("show_exit_dialog").toBool(), false);
        QCOMPARE(Preferences::instance().string("exit_action"), QStringLiteral("close"));
        QCOMPARE(Preferences::instance().value("remember_exit_choice").toBool(), true);

        // The next press closes without asking, showing "正在退出..." at once.
        engine.immediate = false;
        exit.handleClosePress();
        QVERIFY(!dialog());
        QTRY_VERIFY(progressShown());
        emit engine.gate.opened();
        QTRY_COMPARE(closes, 2);

        // After the settings reset the choice, the next press asks again.
        ExitPreferenceService::clearExitPreference();
        exit.handleClosePress();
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
        exit.handleClosePress();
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
        QVERIFY(!Preferences::instance().contains("exit_action"));
        QVERIFY(!Preferences::instance().contains("remember_exit_choice"));
    }

    void rememberedMinimiseHidesWithoutAsking() {
        ExitPreferenceService::saveExitPreference(ExitAction::minimizeToTray);
        exit.handleClosePress();
        QVERIFY(!dialog());
        QTRY_VERIFY(window->isMinimized());
        QCOMPARE(closes, 0);
    }

    void unknownStoredActionCloses() {
        Preferences::instance().setValue("show_exit_dialog", false);
        Preferences::instance().setValue("exit_action", "explode");
        Preferences::instance().setValue("remember_exit_choice", true);
        exit.handleClosePress();
        QVERIFY(!dialog());
        QTRY_COMPARE(closes, 1);
    }

    void storedChoiceWithoutRememberDoesNothing() {
        // Asking switched off but nothing remembered: no action, as before.
        Preferences::instance().setValue("show_exit_dialog", false);
        exit.handleClosePress();
        QVERIFY(!dialog());
        QCoreApplication::processEvents();
        QCOMPARE(closes, 0);
        QVERIFY(!window->isMinimized());
    }

    void secondExitWhileLeavingIsIgnored() {
        engine.immediate = false;
        auto first = exit.handleExitAction(ExitAction::close);
        QVERIFY(exit.isExiting());
        QTRY_VERIFY(progressShown());
        auto second = exit.handleExitAction(ExitAction::close); // the tray's "退出" meanwhile
        auto third = exit.handleExitAction(ExitAction::minimizeToTray);
        QCOMPARE(engine.disposals, 1);
        QCOMPARE(closes, 0);
        QVERIFY(!window->isMinimized());
        emit engine.gate.opened();
        QTRY_COMPARE(closes, 1);
        QCOMPARE(monitor.stops, 1);
        QVERIFY(!exit.isExiting());
    }

    void hungLeaveClosesAfterTheTimeout() {
        engine.immediate = false; // never opened
        exit.setDisposeTimeoutMs(100);
        auto running = exit.handleExitAction(ExitAction::close);
        QTRY_VERIFY(progressShown());
        QTRY_COMPARE(closes, 1);
        QCOMPARE(monitor.stops, 1);
    }

    void withoutEngineOrMonitorTheWindowStillCloses() {
        SessionServices::playEngine = nullptr;
        SessionServices::processMonitor = nullptr;
        auto running = exit.handleExitAction(ExitAction::close);
        QTRY_COMPARE(closes, 1);
    }

    void closePressWithoutTrayTriesTheTrayAgainEachTime() {
        int attempts = 0;
        TrayService::instance().setTrayAvailableCheck([&] {
            ++attempts;
            return false;
        });
        ExitPreferenceService::saveExitPreference(ExitAction::minimizeToTray);
        exit.handleClosePress();
        exit.handleClosePress();
        QCOMPARE(attempts, 2);
        QVERIFY(!TrayService::instance().isInitialized());
        QVERIFY(!TrayService::instance().trayIcon());
    }
};

KIVO_TEST(TestAppExit)
#include "test_app_exit.moc"
