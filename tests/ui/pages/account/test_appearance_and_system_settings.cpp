#include "kit/kit_fixture.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/front_toaster.h"

#include "controls/app_button.h"
#include "pages/account/appearance_theme_page.h"
#include "pages/account/tray_settings.h"
#include "services/exit_preference_service.h"
#include "services/local/platform_service.h"
#include "services/preferences.h"
#include "theme/theme_provider.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {

// The auto-start the platform layer holds, with a switch that may refuse to change.
class FakePlatform : public PlatformService {
public:
    bool enabled = false;
    bool refuse = false;
    int writes = 0;
    QCoro::Task<void> initialize() override { co_return; }
    QCoro::Task<bool> setAutoLaunch(bool on) override {
        ++writes;
        if (refuse)
            co_return false;
        enabled = on;
        co_return true;
    }
    QCoro::Task<bool> isAutoLaunchEnabled() override { co_return enabled; }
    QCoro::Task<void> downloadFile(CancelToken *, QString, CompleteCallback, ErrorCallback, ProgressCallback,
                                   QString) override {
        co_return;
    }
};

} // namespace

class TestAppearanceAndSystemSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Preferences> preferences;
    RecordingToasts toasts;
    FrontToaster toaster;

private slots:
    void init() {
        kit = std::make_unique<KitWindow>();
        dir = std::make_unique<QTemporaryDir>();
        preferences = std::make_unique<Preferences>(dir->filePath(QStringLiteral("prefs.ini")));
        toasts.toasts.clear();
    }
    void cleanup() {
        kit.reset();
        preferences.reset();
        dir.reset();
    }

    void themeMarksFollowTheProvider() {
        ThemeProvider provider(preferences.get());
        provider.setThemeByIndex(1);
        auto *page = new AppearanceThemePage(provider, kit->window.get());
        page->resize(700, 500);
        page->show();
        QCOMPARE(page->selectedIndex(), 1);
        QVERIFY(page->card(1)->property("selected").toBool());

        // A change made elsewhere moves the mark.
        provider.setThemeByIndex(2);
        QCOMPARE(page->selectedIndex(), 2);
        QVERIFY(!page->card(1)->property("selected").toBool());

        QTest::mouseClick(page->card(3), Qt::LeftButton, {}, page->card(3)->rect().center());
        QCOMPARE(page->selectedIndex(), 3);
        QCOMPARE(provider.themeType(), ThemeType::system);
        QCOMPARE(preferences->value(QStringLiteral("theme_type")).toInt(), 3);
    }

    void autoStartShowsWhatTheSystemHolds_data() {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("shownAfter");
        QTest::addColumn<int>("errorToasts");
        QTest::newRow("switched on") << false << true << 0;
        QTest::newRow("refused") << true << false << 1;
    }
    void autoStartShowsWhatTheSystemHolds() {
        QFETCH(bool, refuse);
        QFETCH(bool, shownAfter);
        QFETCH(int, errorToasts);
        FakePlatform platform;
        platform.refuse = refuse;
        auto *page = new TraySettings(platform, *preferences, toaster, kit->window.get());
        page->resize(700, 500);
        page->show();
        QVERIFY(!page->autoStartSwitch()->isChecked());
        QTest::mouseClick(page->autoStartSwitch(), Qt::LeftButton);
        QTRY_COMPARE(platform.writes, 1);
        QTRY_COMPARE(page->autoStartSwitch()->isChecked(), shownAfter);
        QCOMPARE(toasts.texts(ToastType::error).size(), errorToasts);
    }

    void autoStartReadsTheSystemOnOpening() {
        FakePlatform platform;
        platform.enabled = true;
        auto *page = new TraySettings(platform, *preferences, toaster, kit->window.get());
        QTRY_VERIFY(page->autoStartSwitch()->isChecked());
        QCOMPARE(platform.writes, 0);
    }

    void resetForgetsTheExitChoice() {
        ExitPreferenceService(*preferences).saveExitPreference(ExitAction::minimizeToTray);
        QVERIFY(preferences->contains(QStringLiteral("exit_action")));
        FakePlatform platform;
        auto *page = new TraySettings(platform, *preferences, toaster, kit->window.get());
        page->show();
        QTest::mouseClick(page->resetButton(), Qt::LeftButton, {}, page->resetButton()->rect().center());
        for (const char *key : {"show_exit_dialog", "exit_action", "remember_exit_choice"})
            QVERIFY2(!preferences->contains(QString::fromLatin1(key)), key);
        QCOMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("已重置退出选择设置")});
    }
};

KIVO_TEST(TestAppearanceAndSystemSettings)
#include "test_appearance_and_system_settings.moc"
