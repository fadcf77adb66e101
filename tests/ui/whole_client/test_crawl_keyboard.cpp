#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"
#include "ui/whole_client/key_walk.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/save_bar.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/overlay_dialog.h"
#include "frame/menu/menu.h"
#include "frame/menu/menu_item.h"
#include "frame/settings/settings_overlay.h"
#include "models/chat_message.h"
#include "pages/account/appearance_theme_page.h"
#include "pages/account/personal_settings_page.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/settings/basic_settings_page.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "pages/channel/settings/settings_overlay_frame.h"
#include "pages/chat/widgets/emoji_picker.h"
#include "pages/friend/friend_info_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/session_item_page.h"
#include "pages/login_page/login_page.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "routes/app_router.h"
#include "services/game/game_room_provider.h"
#include "services/picture_upload.h"
#include "services/user/user_service.h"
#include "theme/theme_provider.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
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
    QTemporaryDir m_files;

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
    QList<OverlayDialog *> dialogs() const { return OverlayDialog::openDialogs(ui.window->overlayHost()); }

    // What the member reads on a stop: its label, or the name a screen reader gives it.
    static QString stopText(const QWidget *w) {
        if (const auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().isEmpty())
            return button->text();
        if (const auto *text = qobject_cast<const TextButton *>(w))
            return text->text();
        if (const auto *entry = qobject_cast<const ContextMenuEntry *>(w))
            return entry->text();
        return w->accessibleName();
    }
    void reachText(const QString &text) {
        const QString problem = keys().tabUntil([text](QWidget *w) { return stopText(w) == text; });
        QVERIFY2(problem.isEmpty(), qPrintable(text + QStringLiteral(": ") + problem));
    }
    // The page's edit saved with the save bar's "保存", reached by Tab; the bar goes and the focus stays on the page.
    void saveByKeys(SaveBar *bar) {
        QTRY_VERIFY(bar->isVisible());
        reach(bar->saveButton());
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!bar->isVisible());
        QWidget *page = bar->parentWidget();
        QTRY_VERIFY2(KeyWalk::focus() && page->isAncestorOf(KeyWalk::focus()),
                     qPrintable(KeyWalk::describe(KeyWalk::focus()) + QStringLiteral(" has the focus")));
        focusShown();
    }
    // The member's settings, opened from the title bar.
    SettingsOverlay *openSettingsByKeys() {
        QWidget *button = shownChild<QWidget>(window(), QStringLiteral("settingsButton"));
        if (!button || !keys().tabTo(button).isEmpty())
            return nullptr;
        keys().press(Qt::Key_Return);
        SettingsOverlay *overlay = nullptr;
        if (!QTest::qWaitFor([this, &overlay] { return (overlay = shownChild<SettingsOverlay>(window())) != nullptr; },
                             kWaitBoundMs))
            return nullptr;
        return crawler->settle() ? overlay : nullptr;
    }
    // The open settings overlay of a server, group or channel.
    SettingsOverlayFrame *serverSettings() const {
        const QList<OverlayDialog *> open = dialogs();
        return open.isEmpty() ? nullptr : qobject_cast<SettingsOverlayFrame *>(open.last());
    }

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
        // The question takes the focus on "取消"; the member goes on to "确定".
        QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).size() == 2);
        QVERIFY(crawler->settle());
        focusShown();
        auto *asking = qobject_cast<ConfirmDialog *>(OverlayDialog::openDialogs(ui.window->overlayHost()).last());
        QVERIFY(asking);
        QCOMPARE(KeyWalk::focus(), asking->cancelButton());
        keys().press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), asking->confirmButton());
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/login"));
        QTRY_VERIFY(!ui.app.core->user.isLoggedIn());
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        ui.app.withNodeStandIn = true;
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

    // Games: a game opened from the hot games, a room created in it, and left again.
    void gamesByKeys() {
        Menu *shown = menu();
        QVERIFY(shown);
        reach(shown->gamesItem());
        keys().press(Qt::Key_Return);
        QTRY_VERIFY2(location().startsWith(QStringLiteral("/games/hot-game")), qPrintable(location()));
        QWidget *game = nullptr;
        QTRY_VERIFY((game = shownChild<QWidget>(window(), QStringLiteral("gameCard_1"))));
        QVERIFY(crawler->settle());
        reach(game);
        keys().press(Qt::Key_Return);
        QTRY_VERIFY2(location().startsWith(QStringLiteral("/games/rooms/1")), qPrintable(location()));
        QVERIFY(crawler->settle());
        reachText(QStringLiteral("创建房间"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(shownChild<QWidget>(ui.window->overlayHost(), QStringLiteral("createRoomDialog")));
        QVERIFY(crawler->settle());
        // The name comes filled in; Enter creates the room.
        focusShown();
        keys().press(Qt::Key_Return);
        QTRY_VERIFY2(location().startsWith(QStringLiteral("/games/room-detail/")), qPrintable(location()));
        QTRY_VERIFY(ui.app.core->gameRooms.inRoom());
        QVERIFY(crawler->settle());
        reachNamed(QStringLiteral("exitButton"));
        keys().press(Qt::Key_Return);
        ConfirmDialog *asking = nullptr;
        QTRY_VERIFY((asking = qobject_cast<ConfirmDialog *>(dialogs().isEmpty() ? nullptr : dialogs().last())));
        QVERIFY(crawler->settle());
        // Leaving asks with the focus on "取消"; the member goes on to "确定".
        QCOMPARE(KeyWalk::focus(), asking->cancelButton());
        keys().press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), asking->confirmButton());
        keys().press(Qt::Key_Return);
        QTRY_VERIFY2(location().startsWith(QStringLiteral("/games/hot-game")), qPrintable(location()));
        QTRY_VERIFY(!ui.app.core->gameRooms.inRoom());
        QTRY_VERIFY(!dialogShown());
        QVERIFY(crawler->settle());
    }

    // A friend tab opened from the tabs' row.
    void friendTabByKeys() {
        Menu *shown = menu();
        QVERIFY(shown);
        reach(shown->messagesItem());
        keys().press(Qt::Key_Return);
        FriendInfoPage *tabs = nullptr;
        QTRY_VERIFY((tabs = shownChild<FriendInfoPage>(window())));
        QVERIFY(crawler->settle());
        reach(tabs->segment(QStringLiteral("online")));
        keys().press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), tabs->segment(QStringLiteral("all")));
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/friend/friend-info/all"));
        QVERIFY(crawler->settle());
    }

    // An emoji put into a message: the picker opened from the chat's bar, an emoji chosen with the arrows and Enter.
    void emojiByKeys() {
        ui.router->go(QStringLiteral("/friend/session-item/s-ake"));
        SessionItemPage *page = nullptr;
        QTRY_VERIFY((page = shownChild<SessionItemPage>(window())) && !page->messages().isEmpty());
        QVERIFY(crawler->settle());
        QWidget *button = nullptr;
        QTRY_VERIFY((button = shownChild<QWidget>(window(), QStringLiteral("sentiment_satisfied_alt"))));
        reach(button);
        keys().press(Qt::Key_Return);
        EmojiPicker *picker = nullptr;
        QTRY_VERIFY((picker = shownChild<EmojiPicker>(window())));
        QVERIFY(crawler->settle());
        // The picker is a Tab away at most; its category tabs come first, then the emoji.
        if (!picker->isAncestorOf(KeyWalk::focus()))
            keys().press(Qt::Key_Tab);
        QVERIFY(picker->isAncestorOf(KeyWalk::focus()));
        reachNamed(QStringLiteral("emojiItem"));
        QVERIFY(picker->isAncestorOf(KeyWalk::focus()));
        keys().press(Qt::Key_Right);
        keys().press(Qt::Key_Down);
        focusShown();
        keys().press(Qt::Key_Return);
        QTextEdit *editor = nullptr;
        for (QTextEdit *edit : page->findChildren<QTextEdit *>())
            if (edit->isVisible() && !edit->isReadOnly())
                editor = edit;
        QVERIFY(editor);
        QTRY_VERIFY(!editor->toPlainText().isEmpty());
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!shownChild<EmojiPicker>(window()));
        editor->clear();
    }

    // The community server's settings opened by keys from its header: its name changed and saved, then a role
    // made on the roles page, named and saved.
    void serverSettingsAndRolesByKeys() {
        Menu *shown = menu();
        QVERIFY(shown);
        QTRY_VERIFY(!shown->channelItems().isEmpty());
        reach(shown->channelItems().first());
        keys().press(Qt::Key_Return);
        ChannelHeader *header = nullptr;
        QTRY_VERIFY((header = shownChild<ChannelHeader>(window())) && header->isEnabled());
        QVERIFY(crawler->settle());
        reach(header);
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(shownChild<CustomContextMenu>(ui.window->overlayHost()));
        QVERIFY(crawler->settle());
        reachText(QStringLiteral("服务器设置"));
        keys().press(Qt::Key_Return);
        SettingsOverlayFrame *settings = nullptr;
        QTRY_VERIFY((settings = serverSettings()) && settings->currentPage());
        QTRY_VERIFY(!shownChild<CustomContextMenu>(ui.window->overlayHost()));
        QVERIFY(crawler->settle());

        // The page, not its form: the form is no QObject of its own kind, and a cast to it finds any widget.
        BasicSettingsPage *basic = nullptr;
        QTRY_VERIFY((basic = qobject_cast<BasicSettingsPage *>(settings->currentPage())) && !basic->isLoading());
        reach(basic->nameField());
        keys().press(Qt::Key_End);
        keys().type(QStringLiteral("K"));
        auto *bar = settings->currentPage()->findChild<SaveBar *>();
        QVERIFY(bar);
        saveByKeys(bar);

        reach(settings->menuEntry(QStringLiteral("角色权限")));
        keys().press(Qt::Key_Return);
        PermissionSettingsPage *roles = nullptr;
        QTRY_VERIFY((roles = qobject_cast<PermissionSettingsPage *>(settings->currentPage())) && !roles->isLoading());
        QVERIFY(crawler->settle());
        const qsizetype before = roles->workingRoles().size();
        reach(roles->addButton());
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(roles->workingRoles().size(), before + 1);
        reach(roles->nameField());
        keys().press(Qt::Key_A, Qt::ControlModifier);
        keys().type(QStringLiteral("keys"));
        saveByKeys(roles->saveBar());
        QTRY_VERIFY(!roles->isSaving());
        QCOMPARE(roles->storedRoles().size(), before + 1);
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!dialogShown());
    }

    // 外观主题: a theme card reached with Tab and the arrows (the cards stand in a column), chosen with Enter.
    void themeByKeys() {
        SettingsOverlay *overlay = openSettingsByKeys();
        QVERIFY(overlay);
        reach(overlay->entryButton(QStringLiteral("外观主题")));
        keys().press(Qt::Key_Return);
        AppearanceThemePage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<AppearanceThemePage *>(overlay->currentPage())));
        QVERIFY(crawler->settle());
        const ThemeType before = ThemeProvider::instance().themeType();
        const QString problem = keys().tabUntil([page](QWidget *w) { return page->isAncestorOf(w); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The theme below the one in use, in the column of cards; Enter takes it.
        keys().press(Qt::Key_Down);
        if (ThemeProvider::instance().themeType() == before)
            keys().press(Qt::Key_Return);
        QTRY_VERIFY(ThemeProvider::instance().themeType() != before);
        focusShown();
        keys().press(Qt::Key_Up);
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(ThemeProvider::instance().themeType() == before);
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!dialogShown());
    }

    // 个人设置: the avatar's picker opened with Enter, a still picture chosen, cropped and the change saved.
    void avatarByKeys() {
        SettingsOverlay *overlay = openSettingsByKeys();
        QVERIFY(overlay);
        PersonalSettingsPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<PersonalSettingsPage *>(overlay->currentPage())) && !page->isLoading());
        QVERIFY(crawler->settle());
        // The platform's file chooser stands aside: it answers with a picture of ours.
        QVERIFY(m_files.isValid());
        const QString picture = m_files.filePath(QStringLiteral("avatar.png"));
        QImage square(64, 64, QImage::Format_RGB32);
        square.fill(Qt::darkCyan);
        QVERIFY(square.save(picture));
        page->setPictureSource({serverPictureUpload(ui.app.core->api, ui.app.services->toaster),
                                [picture](QWidget *, const QString &) { return picture; }, nullptr});
        QWidget *picker = page->avatarPicker();
        const QString problem =
            keys().tabUntil([picker](QWidget *w) { return w == picker || picker->isAncestorOf(w); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        keys().press(Qt::Key_Return);
        // A still picture or a GIF: 上传图片 reached by Tab and pressed.
        QWidget *still = nullptr;
        QTRY_VERIFY((still = shownChild<QWidget>(ui.window->overlayHost(), QStringLiteral("stillPictureCard"))));
        QVERIFY(crawler->settle());
        reach(still);
        keys().press(Qt::Key_Return);
        // The crop dialog takes the picture as shown with Enter.
        QTRY_VERIFY(shownChild<QWidget>(ui.window->overlayHost(), QStringLiteral("imageCropperDialog")));
        QVERIFY(crawler->settle());
        focusShown();
        keys().press(Qt::Key_Return);
        saveByKeys(page->saveBar());
        keys().press(Qt::Key_Escape);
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
