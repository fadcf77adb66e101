#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/settings/basic_settings_page.h"
#include "pages/channel/settings/channel_settings_factory.h"
#include "pages/channel/settings/settings_overlay_frame.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"

#include <QPointer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The crawl over the settings of the member's own server: the server's pages, opened from the server
// header's menu, and the pages of one of its groups and one of its channels.
class TestCrawlServerSettings : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;
    const QString channelPath = QStringLiteral("/channel/20001/30002");

    SettingsOverlayFrame *overlay() const {
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
            if (auto *frame = qobject_cast<SettingsOverlayFrame *>(dialog))
                return frame;
        return nullptr;
    }

    // The server's settings as the member opens them: the header's menu, then "服务器设置".
    void openServerSettings() {
        auto *header = ui.window->findChild<ChannelHeader *>();
        if (!QTest::qWaitFor([header] { return header && header->isVisible() && header->isEnabled(); }))
            return;
        crawler->settle();
        QTest::mouseClick(header, Qt::LeftButton);
        ContextMenuEntry *entry = nullptr;
        const auto found = [&] {
            for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
                if (qobject_cast<CustomContextMenu *>(dialog))
                    for (auto *e : dialog->findChildren<ContextMenuEntry *>())
                        if (e->text() == QStringLiteral("服务器设置"))
                            entry = e;
            return entry != nullptr;
        };
        if (!QTest::qWaitFor(found))
            return;
        crawler->settle();
        QTest::mouseClick(entry, Qt::LeftButton);
    }

    // The group and channel settings as the tree's buttons open them.
    void openGroupSettings() {
        makeChannelSettingsOpeners(ui.app.channels())
            .group(ui.router->currentPage(), QStringLiteral("40002"), QStringLiteral("闲聊"), QStringLiteral("20001"),
                   {});
    }
    void openChannelSettings() {
        makeChannelSettingsOpeners(ui.app.channels())
            .channel(ui.router->currentPage(), QStringLiteral("20001"), QStringLiteral("大厅"), QStringLiteral("30002"),
                     {});
    }

    CrawlPlace page(const QString &overlayName, void (TestCrawlServerSettings::*opener)(), const QString &title) {
        CrawlPlace place;
        place.name = overlayName + QStringLiteral(", ") + title;
        place.scope = [this] {
            SettingsOverlayFrame *shown = overlay();
            return shown && shown->currentPage() ? QWidgetList{shown->currentPage()} : QWidgetList{};
        };
        place.isShown = [this, title] {
            SettingsOverlayFrame *shown = overlay();
            return shown && shown->selectedTitle() == title && shown->currentPage() &&
                   OverlayDialog::openDialogs(ui.window->overlayHost()).size() == 1;
        };
        place.open = [this, opener, title] {
            crawler->closeDialogs();
            if (ui.router->currentLocation() != channelPath)
                ui.router->go(channelPath);
            if (!QTest::qWaitFor([this] { return ui.router->currentLocation() == channelPath; }))
                return;
            crawler->settle();
            (this->*opener)();
            if (!QTest::qWaitFor([this, title] { return overlay() && overlay()->menuEntry(title); }))
                return;
            crawler->settle();
            QTest::mouseClick(overlay()->menuEntry(title), Qt::LeftButton);
        };
        return place;
    }

    // Every page of the overlay the member can see; a deletion entry is a confirmation, not a page.
    void crawlOverlay(const QString &name, void (TestCrawlServerSettings::*opener)()) {
        crawler->closeDialogs();
        ui.router->go(channelPath);
        QTRY_COMPARE(ui.router->currentLocation(), channelPath);
        crawler->settle();
        (this->*opener)();
        QTRY_VERIFY(overlay() && !overlay()->visibleEntryTitles().isEmpty());
        crawler->settle();
        const QStringList titles = overlay()->visibleEntryTitles();
        crawler->closeDialogs();
        QStringList pages;
        for (const QString &title : titles)
            if (!title.startsWith(QStringLiteral("删除")))
                pages << title;
        QStringList faults;
        for (const QString &title : std::as_const(pages)) {
            CrawlPlace place = page(name, opener, title);
            // Each page is built afresh by its entry, as the member comes back to it.
            enterByMenu(
                place, crawler.get(), title, pages, [this]() -> OverlayDialog * { return overlay(); },
                [this](const QString &t) -> QWidget * { return overlay() ? overlay()->menuEntry(t) : nullptr; },
                [this] { return overlay() ? overlay()->selectedTitle() : QString(); });
            crawler->crawl(place);
            faults << crawler->takeFaults();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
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

    void serverSettings() {
        crawlOverlay(QStringLiteral("server settings"), &TestCrawlServerSettings::openServerSettings);
    }
    // An unsaved name survives the entry already shown and, when the member answers "取消", every way of leaving.
    void unsavedNameIsKept() {
        const QString title = QStringLiteral("服务器基本设置");
        const CrawlPlace place =
            page(QStringLiteral("server settings"), &TestCrawlServerSettings::openServerSettings, title);
        QVERIFY(crawler->visit(place));
        QPointer<SettingsOverlayFrame> shown = overlay();
        QPointer<QWidget> basic = shown->currentPage();
        auto *settings = qobject_cast<BasicSettingsPage *>(basic.data());
        QVERIFY(settings);
        QTRY_VERIFY(!settings->isLoading() && !settings->nameField()->text().isEmpty());
        AppTextField *field = settings->nameField();
        // Typing needs the window active; a window the crawl opened before may have taken it.
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
        crawler->click(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("XYZ"));
        const QString typed = field->text();
        QVERIFY(typed.endsWith(QStringLiteral("XYZ")));
        auto *bar = basic->findChild<SaveBar *>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isBarVisible());
        const auto question = [this]() -> ConfirmDialog * {
            for (OverlayDialog *dialog : OverlayDialog::openDialogs(ui.window->overlayHost()))
                if (auto *confirm = qobject_cast<ConfirmDialog *>(dialog); confirm && confirm->panel()->isVisible())
                    return confirm;
            return nullptr;
        };
        const auto kept = [&] {
            return shown && basic && shown->currentPage() == basic.data() && shown->selectedTitle() == title &&
                   field->text() == typed && bar->isBarVisible();
        };

        crawler->click(shown->menuEntry(title));
        crawler->settle();
        QVERIFY(!question());
        QVERIFY(kept());

        const QStringList titles = shown->visibleEntryTitles();
        const auto other = std::find_if(titles.cbegin(), titles.cend(), [&](const QString &t) {
            return t != title && !t.startsWith(QStringLiteral("删除"));
        });
        QVERIFY(other != titles.cend());
        crawler->checkLeavingAsks(QStringLiteral("server settings"), shown, field, shown->menuEntry(*other),
                                  shown->closeButton());
        const QStringList leaving = crawler->takeFaults();
        QVERIFY2(leaving.isEmpty(), qPrintable(leaving.join(QLatin1Char('\n'))));
        QVERIFY(kept());

        // Dropped for the next test: the member agrees this time.
        crawler->click(shown->menuEntry(*other));
        QTRY_VERIFY(question());
        crawler->click(question()->confirmButton());
        QTRY_VERIFY(shown->selectedTitle() == *other);
        crawler->closeDialogs();
        QTRY_VERIFY(!overlay());
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    void groupSettings() {
        crawlOverlay(QStringLiteral("group settings"), &TestCrawlServerSettings::openGroupSettings);
    }
    void channelSettings() {
        crawlOverlay(QStringLiteral("channel settings"), &TestCrawlServerSettings::openChannelSettings);
    }
};

KIVO_TEST(TestCrawlServerSettings)
#include "test_crawl_server_settings.moc"
