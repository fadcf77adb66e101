#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "controls/save_bar.h"
#include "dialogs/overlay_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "frame/title_bar/title_bar.h"
#include "overlay/overlay_host.h"
#include "pages/account/personal_settings_page.h"
#include "routes/app_router.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the member's settings: each page of the settings overlay, opened from the title bar.
class TestCrawlUserSettings : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    SettingsOverlay *overlay() const {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
            if (auto *found = dialog->findChild<SettingsOverlay *>())
                return found;
        return nullptr;
    }

    CrawlPlace page(const QString &entry) {
        CrawlPlace place;
        place.name = QStringLiteral("settings overlay, ") + entry;
        place.scope = [this] {
            SettingsOverlay *shown = overlay();
            return shown ? QWidgetList{shown->currentPage()} : QWidgetList{};
        };
        place.isShown = [this, entry] {
            SettingsOverlay *shown = overlay();
            return shown && shown->selectedEntry() == entry && shown->currentPage() &&
                   OverlayDialog::openDialogs(ui.window->overlayHost()).size() == 1;
        };
        place.open = [this, entry] {
            crawler->closeDialogs();
            if (ui.router->currentLocation() != QLatin1String("/friend/friend-info/online"))
                ui.router->go(QStringLiteral("/friend/friend-info/online"));
            auto *bar = ui.window->findChild<TitleBar *>();
            if (!QTest::qWaitFor([bar] { return bar && bar->isVisible(); }))
                return;
            QTest::mouseClick(bar->settingsButton(), Qt::LeftButton);
            if (!QTest::qWaitFor([this] { return overlay() != nullptr; }))
                return;
            crawler->settle();
            QTest::mouseClick(overlay()->entryButton(entry), Qt::LeftButton);
        };
        return place;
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

    void pages_data() {
        QTest::addColumn<QString>("entry");
        for (const QString &entry : SettingsOverlay::entries())
            if (entry != SettingsOverlay::signOutEntry())
                QTest::newRow(qPrintable(entry)) << entry;
    }
    void pages() {
        QFETCH(QString, entry);
        QStringList entries = SettingsOverlay::entries();
        entries.removeAll(SettingsOverlay::signOutEntry());
        CrawlPlace place = page(entry);
        // Each page is built afresh by its entry, as the member comes back to it.
        enterByMenu(
            place, crawler.get(), entry, entries,
            [this]() -> OverlayDialog * {
                for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
                    if (dialog->findChild<SettingsOverlay *>())
                        return dialog;
                return nullptr;
            },
            [this](const QString &e) -> QWidget * { return overlay() ? overlay()->entryButton(e) : nullptr; },
            [this] { return overlay() ? overlay()->selectedEntry() : QString(); });
        crawler->crawl(place);
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    // A nickname typed and not saved survives every way of leaving when the member answers "取消".
    void unsavedNicknameIsKept() {
        const QString entry = SettingsOverlay::entries().first();
        QVERIFY(crawler->visit(page(entry)));
        QPointer<SettingsOverlay> shown = overlay();
        auto *personal = qobject_cast<PersonalSettingsPage *>(shown->currentPage());
        QVERIFY(personal);
        QTRY_VERIFY(!personal->isLoading() && personal->nicknameField()->isVisible());
        QLineEdit *field = personal->nicknameField();
        // Typing needs the window active; a window the crawl opened before may have taken it.
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
        crawler->click(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("XYZ"));
        QTRY_VERIFY(personal->saveBar()->isBarVisible());
        OverlayDialog *dialog = nullptr;
        for (OverlayDialog *open : OverlayDialog::openDialogs(ui.window->overlayHost()))
            if (open->isAncestorOf(shown))
                dialog = open;
        QVERIFY(dialog);
        crawler->checkLeavingAsks(QStringLiteral("settings overlay"), dialog, field,
                                  shown->entryButton(SettingsOverlay::entries().at(1)),
                                  shown->findChild<QWidget *>(QStringLiteral("settingsCloseButton")));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(shown && shown->currentPage() == personal);
        QVERIFY(field->text().endsWith(QStringLiteral("XYZ")));
        // Dropped for what follows: the overlay goes without asking.
        dialog->close();
        QTRY_VERIFY(!overlay());
    }
};

KIVO_TEST(TestCrawlUserSettings)
#include "test_crawl_user_settings.moc"
