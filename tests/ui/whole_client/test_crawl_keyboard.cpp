#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"
#include "ui/whole_client/key_walk.h"

#include "dialogs/overlay_dialog.h"
#include "frame/menu/menu.h"
#include "frame/menu/menu_item.h"
#include "frame/settings/settings_overlay.h"
#include "models/chat_message.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/session_item_page.h"
#include "pages/login_page/login_page.h"
#include "routes/app_router.h"
#include "services/user/user_service.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The whole client walked with the keyboard alone, as a member without a mouse would: the sign-in typed, the
// side menu's entries, a dialog, a message, the store and the settings, and the sign-out. At every step the
// focused control is on screen and the key did what a click does.
class TestCrawlKeyboard : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    QWidget *window() const { return ui.window.get(); }
    QString location() const { return ui.router->currentLocation(); }
    KeyWalk keys() const { return KeyWalk(window()); }
    bool dialogOpen() const { return !OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty(); }
    bool dialogShown() const { return shownChild<OverlayDialog>(ui.window->overlayHost()) != nullptr; }

    // Tab to the control, with every stop on screen.
    void reach(const QWidget *target) {
        const QString problem = keys().tabTo(target);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void reachNamed(const QString &name) {
        const QString problem = keys().tabToName(name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void focusShown() {
        const QString problem = keys().focusShownProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    Menu *menu() const { return shownChild<Menu>(window()); }

    void signOutByKeys() {
        QWidget *settings = nullptr;
        QTRY_VERIFY((settings = shownChild<QWidget>(window(), QStringLiteral("settingsButton"))));
        QVERIFY(crawler->settle());
        reach(settings);
        keys().press(Qt::Key_Return);
        SettingsOverlay *overlay = nullptr;
        QTRY_VERIFY((overlay = shownChild<SettingsOverlay>(window())));
        QVERIFY(crawler->settle());
        reach(overlay->entryButton(SettingsOverlay::signOutEntry()));
        keys().press(Qt::Key_Return);
        // The question takes the focus; Enter confirms it.
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).size() == 2);
        QVERIFY(crawler->settle());
        focusShown();
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/login"));
        QTRY_VERIFY(!ui.app.core->user.isLoggedIn());
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
    }
    void init() {
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    // Signed out by keys, then signed in again with the phone number and password typed.
    void signInByKeys() {
        ui.router->go(QStringLiteral("/friend/friend-info/online"));
        QTRY_VERIFY(menu());
        signOutByKeys();
        LoginPage *login = nullptr;
        QTRY_VERIFY((login = shownChild<LoginPage>(window())));
        QVERIFY(crawler->settle());
        reachNamed(QStringLiteral("phoneField"));
        auto *phone = qobject_cast<QLineEdit *>(KeyWalk::focus());
        QVERIFY(phone);
        phone->clear();
        keys().type(QStringLiteral("13800138000"));
        reachNamed(QStringLiteral("passwordField"));
        keys().type(QStringLiteral("kivo1234"));
        QCOMPARE(phone->text(), QStringLiteral("13800138000"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(ui.app.core->user.isLoggedIn());
        QTRY_VERIFY(menu());
        QVERIFY(crawler->settle());
    }

    // Every entry of the side menu, reached with the arrows and opened with Enter.
    void sideMenuByKeys() {
        Menu *shown = nullptr;
        QTRY_VERIFY((shown = menu()));
        QTRY_VERIFY(!shown->channelItems().isEmpty());
        QVERIFY(crawler->settle());
        reach(shown->messagesItem());
        struct Stop {
            QWidget *entry;
            QString path;
        };
        QList<Stop> stops{{shown->messagesItem(), QStringLiteral("/friend")},
                          {shown->hotChannelItem(), QStringLiteral("/hot-channel")},
                          {shown->cloudItem(), QStringLiteral("/cloud-server")},
                          {shown->gamesItem(), QStringLiteral("/games")}};
        for (MenuItem *server : shown->channelItems())
            stops.append({server, QStringLiteral("/channel/") +
                                      server->objectName().mid(QStringLiteral("menuChannel_").size())});
        // From the last entry back to the first, so each Enter changes the page.
        keys().press(Qt::Key_End);
        QCOMPARE(KeyWalk::focus(), shown->entries().last());
        keys().press(Qt::Key_Home);
        QCOMPARE(KeyWalk::focus(), stops.first().entry);
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (i > 0)
                keys().press(Qt::Key_Down);
            QCOMPARE(KeyWalk::focus(), stops[i].entry);
            focusShown();
            keys().press(i % 2 ? Qt::Key_Space : Qt::Key_Return);
            QTRY_VERIFY2(location().startsWith(stops[i].path), qPrintable(location()));
            QVERIFY(crawler->settle());
            // The page changed under the menu; the focus stays on the entry.
            if (KeyWalk::focus() != stops[i].entry)
                reach(stops[i].entry);
        }
    }

    // "添加服务器" opens its dialog with Enter; Escape closes it again.
    void dialogByKeys() {
        Menu *shown = menu();
        QVERIFY(shown);
        reach(shown->addServerItem());
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen());
        QVERIFY(crawler->settle());
        focusShown();
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!dialogOpen());
        // Gone from the screen, not only closing: its controls stay in the tab chain while it fades.
        QTRY_VERIFY(!dialogShown());
        focusShown();
    }

    // A conversation opened from the list, a message typed and sent; Tab leaves the editor without typing.
    void messageByKeys() {
        Menu *shown = menu();
        QVERIFY(shown);
        reach(shown->messagesItem());
        keys().press(Qt::Key_Return);
        FriendPage *friends = nullptr;
        QTRY_VERIFY((friends = shownChild<FriendPage>(window())) && friends->item(QStringLiteral("s-ake")));
        QVERIFY(crawler->settle());
        reach(friends->item(QStringLiteral("s-ake")));
        keys().press(Qt::Key_Return);
        SessionItemPage *page = nullptr;
        QTRY_VERIFY((page = shownChild<SessionItemPage>(window())) && !page->messages().isEmpty());
        QVERIFY(crawler->settle());
        QTextEdit *editor = nullptr;
        const QString problem = keys().tabUntil([&editor](QWidget *w) {
            auto *edit = qobject_cast<QTextEdit *>(w);
            if (edit && !edit->isReadOnly())
                editor = edit;
            return editor != nullptr;
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString text = QStringLiteral("键盘发来的消息");
        keys().type(text);
        keys().press(Qt::Key_Tab);
        QVERIFY(!editor->hasFocus());
        focusShown();
        QCOMPARE(editor->toPlainText(), text);
        keys().press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(editor->hasFocus());
        const qsizetype before = page->messages().size();
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(page->messages().size() > before);
        // Newest first.
        QVERIFY(page->messages().first().content.contains(text));
        QTRY_VERIFY(editor->toPlainText().isEmpty());
    }

    // The store and the settings of the title bar, each opened and left by keys.
    void storeAndSettingsByKeys() {
        QWidget *storeButton = nullptr;
        QTRY_VERIFY((storeButton = shownChild<QWidget>(window(), QStringLiteral("storeButton"))));
        const QString from = location();
        reach(storeButton);
        keys().press(Qt::Key_Space);
        QTRY_COMPARE(location(), QStringLiteral("/store"));
        QVERIFY(crawler->settle());
        reachNamed(QStringLiteral("storeCloseButton"));
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(location(), from);
        QVERIFY(crawler->settle());

        QWidget *settings = nullptr;
        QTRY_VERIFY((settings = shownChild<QWidget>(window(), QStringLiteral("settingsButton"))));
        reach(settings);
        keys().press(Qt::Key_Return);
        SettingsOverlay *overlay = nullptr;
        QTRY_VERIFY((overlay = shownChild<SettingsOverlay>(window())));
        QVERIFY(crawler->settle());
        // The entries walk with the arrows; Enter opens the page reached.
        reach(overlay->entryButton(SettingsOverlay::entries().first()));
        keys().press(Qt::Key_Down);
        keys().press(Qt::Key_Down);
        QCOMPARE(KeyWalk::focus(), overlay->entryButton(SettingsOverlay::entries().at(2)));
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(overlay->selectedEntry(), SettingsOverlay::entries().at(2));
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!shownChild<SettingsOverlay>(window()));
        QTRY_VERIFY(!dialogShown());
    }

    void signOutAtTheEnd() {
        QTRY_VERIFY(menu());
        signOutByKeys();
        QTRY_VERIFY(shownChild<LoginPage>(window()));
        const QStringList faults = crawler->takeFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

KIVO_TEST(TestCrawlKeyboard)
#include "test_crawl_keyboard.moc"
