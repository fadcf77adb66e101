#include "dev_server_process.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"
#include "ui/whole_client/key_walk.h"

#include "controls/text_button.h"
#include "dialogs/html_content_dialog.h"
#include "frame/menu/menu.h"
#include "frame/menu/menu_item.h"
#include "frame/settings/settings_overlay.h"
#include "frame/title_bar/custom_close_button.h"
#include "frame/title_bar/window_buttons.h"
#include "pages/account/appearance_theme_page.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/settings/permission_settings_page.h"
#include "pages/channel/settings/settings_overlay_frame.h"
#include "pages/channel/settings/widgets/color_preset_item.h"
#include "pages/channel/widgets/member_list.h"
#include "pages/chat/widgets/emoji_picker.h"
#include "pages/friend/friend_grid_page.h"
#include "pages/friend/friend_info_page.h"
#include "pages/friend/friend_page.h"
#include "pages/friend/message_item.h"
#include "pages/friend/widgets/friend_card.h"
#include "pages/friend/widgets/friend_row.h"
#include "pages/friend/widgets/multi_select_friend_dialog.h"
#include "pages/store/recharge_options_widget.h"
#include "payments/pay_type_tile.h"
#include "payments/payment_dialog.h"
#include "popups/context_menu_entry.h"
#include "popups/custom_context_menu.h"
#include "popups/popup_overlay.h"
#include "routes/app_router.h"
#include "style/focus_ring.h"
#include "theme/theme_provider.h"
#include "views/paged_row_list.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace kivo;
using namespace kivo::test;

namespace {

template <typename T> T *openDialog(const OverlayHost *host) {
    for (OverlayDialog *dialog : OverlayDialog::openDialogs(host))
        if (auto *found = qobject_cast<T *>(dialog); found && !found->isClosing())
            return found;
    return nullptr;
}

} // namespace

// Every control the member can click, in the assembled client: Tab reaches it, and Enter or Space does what the
// click does.
class TestKeyboardControls : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;
    bool closePressed = false;
    bool fileDialogShown = false;
    int themeBefore = -1;

    // The settings overlay's page, opened as the member does by keys: the title bar's 设置, then the entry.
    void openSettingsByKeys(const QString &entry) {
        const KeyWalk keys(window());
        QWidget *settings = nullptr;
        QTRY_VERIFY((settings = shownChild<QWidget>(window(), QStringLiteral("settingsButton"))));
        QVERIFY(crawler->settle());
        QVERIFY(keys.tabTo(settings).isEmpty());
        keys.press(Qt::Key_Return);
        SettingsOverlay *overlay = nullptr;
        QTRY_VERIFY((overlay = shownChild<SettingsOverlay>(window())));
        QVERIFY(crawler->settle());
        QVERIFY(keys.tabTo(overlay->entryButton(entry)).isEmpty());
        keys.press(Qt::Key_Return);
        QTRY_COMPARE(overlay->selectedEntry(), entry);
        QTRY_VERIFY(overlay->currentPage() && overlay->currentPage()->isVisible());
        QVERIFY(crawler->settle());
    }
    QWidget *settingsChild(const QString &name) const {
        auto *overlay = shownChild<SettingsOverlay>(window());
        QWidget *page = overlay ? overlay->currentPage() : nullptr;
        if (!page)
            return nullptr;
        // The page itself, or a control on it.
        return page->objectName() == name && page->isVisible() ? page : shownChild<QWidget>(page, name);
    }
    EmojiPicker *emojiPicker() const { return shownChild<EmojiPicker>(window()); }
    void openEmojiPickerByKeys() {
        const KeyWalk keys(window());
        QWidget *opener = nullptr;
        QTRY_VERIFY((opener = shownChild<QToolButton>(window(), QStringLiteral("sentiment_satisfied_alt"))));
        QVERIFY(crawler->settle());
        QVERIFY(keys.tabTo(opener).isEmpty());
        keys.press(Qt::Key_Return);
        QTRY_VERIFY(emojiPicker() && !emojiPicker()->emojiButtons(0).isEmpty());
        QVERIFY(crawler->settle());
    }
    QTextEdit *chatEditor() const {
        for (QTextEdit *edit : ui.router->currentPage()->findChildren<QTextEdit *>())
            if (edit->isVisible() && !edit->isReadOnly())
                return edit;
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && qobject_cast<QFileDialog *>(watched))
            fileDialogShown = true;
        return false;
    }

    QWidget *window() const { return ui.window.get(); }
    QString location() const { return ui.router->currentLocation(); }
    Menu *menu() const { return shownChild<Menu>(window()); }
    bool dialogOpen() const { return !OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty(); }

    void go(const QString &place) {
        crawler->closeDialogs();
        if (location() != place)
            ui.router->go(place);
        QTRY_COMPARE(location(), place);
        QTRY_VERIFY(ui.router->currentPage() && ui.router->currentPage()->isVisible());
        QVERIFY(crawler->settle());
    }

    // The server's settings as the member opens them by keys: the header's menu, then "服务器设置".
    void openServerSettingsByKeys() {
        const KeyWalk keys(window());
        ChannelHeader *header = nullptr;
        QTRY_VERIFY((header = shownChild<ChannelHeader>(window())) && header->isEnabled());
        QVERIFY(crawler->settle());
        QVERIFY(keys.tabTo(header).isEmpty());
        keys.press(Qt::Key_Return);
        CustomContextMenu *menu = nullptr;
        QTRY_VERIFY((menu = openDialog<CustomContextMenu>(ui.window->overlayHost())));
        QVERIFY(crawler->settle());
        const QString problem = keys.tabUntil([](QWidget *w) {
            auto *entry = qobject_cast<ContextMenuEntry *>(w);
            return entry && entry->text() == QStringLiteral("服务器设置");
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        keys.press(Qt::Key_Return);
        QTRY_VERIFY(!openDialog<CustomContextMenu>(ui.window->overlayHost()) &&
                    OverlayDialog::openDialogs(ui.window->overlayHost()).size() == 1);
        QVERIFY(crawler->settle());
    }
    // The settings of the member's own server, opened by keys from one of its channels.
    void openOwnServerSettings(SettingsOverlayFrame *&settings) {
        go(QStringLiteral("/channel/20001/30002"));
        openServerSettingsByKeys();
        if (QTest::currentTestFailed())
            return;
        QVERIFY((settings = openDialog<SettingsOverlayFrame>(ui.window->overlayHost())));
    }
    QList<ColorPresetItem *> swatches() const {
        const QList<OverlayDialog *> open = OverlayDialog::openDialogs(ui.window->overlayHost());
        return open.isEmpty() ? QList<ColorPresetItem *>() : open.first()->findChildren<ColorPresetItem *>();
    }
    int m_swatch = -1;
    QString emojiText;

    struct KeyCase {
        QString place;
        std::function<QWidget *(TestKeyboardControls &)> target;
        std::function<bool(TestKeyboardControls &)> acted;
        std::function<void(TestKeyboardControls &)> before = nullptr;
        bool spaceToo = true; // links answer Enter only, as in a browser
    };

    static QMap<QString, KeyCase> cases() {
        const QString friends = QStringLiteral("/friend/friend-info/online");
        const QString conversation = QStringLiteral("/friend/session-item/s-ake");
        QMap<QString, KeyCase> all;
        all[QStringLiteral("side menu, 云服")] = {
            friends, [](TestKeyboardControls &t) -> QWidget * { return t.menu() ? t.menu()->cloudItem() : nullptr; },
            [](TestKeyboardControls &t) { return t.location().startsWith(QStringLiteral("/cloud-server")); }};
        all[QStringLiteral("side menu, a server")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                return t.menu() ? t.menu()->findChild<MenuItem *>(QStringLiteral("menuChannel_20002")) : nullptr;
            },
            [](TestKeyboardControls &t) { return t.location().startsWith(QStringLiteral("/channel/20002")); }};
        all[QStringLiteral("side menu, 添加服务器")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * { return t.menu() ? t.menu()->addServerItem() : nullptr; },
            [](TestKeyboardControls &t) { return t.dialogOpen(); }};
        all[QStringLiteral("title bar, CDK兑换")] = {friends,
                                                     [](TestKeyboardControls &t) -> QWidget * {
                                                         return shownChild<QWidget>(t.window(),
                                                                                    QStringLiteral("cdkButton"));
                                                     },
                                                     [](TestKeyboardControls &t) { return t.dialogOpen(); }};
        all[QStringLiteral("title bar, 商城")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                return shownChild<QWidget>(t.window(), QStringLiteral("storeButton"));
            },
            [](TestKeyboardControls &t) { return t.location() == QStringLiteral("/store"); }};
        all[QStringLiteral("title bar, 设置")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                return shownChild<QWidget>(t.window(), QStringLiteral("settingsButton"));
            },
            [](TestKeyboardControls &t) { return shownChild<SettingsOverlay>(t.window()) != nullptr; }};
        all[QStringLiteral("title bar, close")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                auto *buttons = shownChild<WindowButtons>(t.window());
                return buttons ? buttons->closeButton() : nullptr;
            },
            [](TestKeyboardControls &t) { return t.closePressed; },
            [](TestKeyboardControls &t) { t.ui.window->setClosePressHandler([&t] { t.closePressed = true; }); }};
        all[QStringLiteral("friend list, +")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                return shownChild<QWidget>(t.window(), QStringLiteral("friendPlusButton"));
            },
            [](TestKeyboardControls &t) {
                return openDialog<CustomContextMenu>(t.ui.window->overlayHost()) != nullptr;
            }};
        all[QStringLiteral("friend tabs, 全部")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                auto *page = shownChild<FriendInfoPage>(t.window());
                return page ? page->segment(QStringLiteral("all")) : nullptr;
            },
            [](TestKeyboardControls &t) { return t.location() == QStringLiteral("/friend/friend-info/all"); }};
        all[QStringLiteral("conversation list")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                auto *page = shownChild<FriendPage>(t.window());
                return page ? page->item(QStringLiteral("s-ake")) : nullptr;
            },
            [](TestKeyboardControls &t) { return t.location() == QStringLiteral("/friend/session-item/s-ake"); }};
        all[QStringLiteral("chat, emoji")] = {
            conversation,
            [](TestKeyboardControls &t) -> QWidget * {
                return shownChild<QToolButton>(t.window(), QStringLiteral("sentiment_satisfied_alt"));
            },
            [](TestKeyboardControls &t) { return shownChild<EmojiPicker>(t.window()) != nullptr; }};
        all[QStringLiteral("channel tree")] = {
            QStringLiteral("/channel/20001/30001"),
            [](TestKeyboardControls &t) -> QWidget * {
                return shownChild<QWidget>(t.window(), QStringLiteral("channelRow_30002"));
            },
            [](TestKeyboardControls &t) { return t.location() == QStringLiteral("/channel/20001/30002"); }};
        all[QStringLiteral("channel header")] = {QStringLiteral("/channel/20001/30002"),
                                                 [](TestKeyboardControls &t) -> QWidget * {
                                                     auto *header = shownChild<ChannelHeader>(t.window());
                                                     return header && header->isEnabled() ? header : nullptr;
                                                 },
                                                 [](TestKeyboardControls &t) {
                                                     return openDialog<CustomContextMenu>(t.ui.window->overlayHost()) !=
                                                            nullptr;
                                                 }};
        // The top-up opened by keys too.
        const auto topUpByKeys = [](TestKeyboardControls &t) {
            const KeyWalk keys(t.window());
            const QString problem = keys.tabToName(QStringLiteral("storeAction_充值"));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            keys.press(Qt::Key_Return);
            QTRY_VERIFY(openDialog<PaymentDialog>(t.ui.window->overlayHost()));
        };
        all[QStringLiteral("payment, pay type")] = {
            QStringLiteral("/store"),
            [](TestKeyboardControls &t) -> QWidget * {
                auto *dialog = openDialog<PaymentDialog>(t.ui.window->overlayHost());
                return dialog ? shownChild<PayTypeTile>(dialog, QStringLiteral("payTile_Alipay")) : nullptr;
            },
            [](TestKeyboardControls &t) {
                auto *dialog = openDialog<PaymentDialog>(t.ui.window->overlayHost());
                auto *tile = dialog ? dialog->findChild<PayTypeTile *>(QStringLiteral("payTile_Alipay")) : nullptr;
                return tile && tile->isChosen();
            },
            topUpByKeys};
        all[QStringLiteral("payment, amount")] = {
            QStringLiteral("/store"),
            [](TestKeyboardControls &t) -> QWidget * {
                auto *dialog = openDialog<PaymentDialog>(t.ui.window->overlayHost());
                return dialog ? shownChild<RechargeCard>(dialog, QStringLiteral("rechargeCard_300")) : nullptr;
            },
            [](TestKeyboardControls &t) {
                auto *dialog = openDialog<PaymentDialog>(t.ui.window->overlayHost());
                auto *card = dialog ? dialog->findChild<RechargeCard *>(QStringLiteral("rechargeCard_300")) : nullptr;
                return card && card->isSelected();
            },
            topUpByKeys};
        all[QStringLiteral("purchase, agreement link")] = {
            QStringLiteral("/cloud-server/select-package/g1/方块世界"),
            [](TestKeyboardControls &t) -> QWidget * {
                auto *line = shownChild<QLabel>(t.window(), QStringLiteral("agreementLine"));
                return line && line->text().contains(QStringLiteral("<a")) ? line : nullptr;
            },
            [](TestKeyboardControls &t) {
                return openDialog<HtmlContentDialog>(t.ui.window->overlayHost()) != nullptr;
            },
            nullptr, false};
        const QString server = QStringLiteral("/channel/20001/30002");
        const auto settingsByKeys = [](TestKeyboardControls &t) { t.openServerSettingsByKeys(); };
        const auto secondDialog = [](TestKeyboardControls &t) {
            return OverlayDialog::openDialogs(t.ui.window->overlayHost()).size() >= 2;
        };
        for (const char *tile : {"serverIconTile", "serverCoverTile"})
            all[QStringLiteral("server settings, ") + QLatin1String(tile)] = {
                server,
                [name = QString::fromLatin1(tile)](TestKeyboardControls &t) -> QWidget * {
                    const QList<OverlayDialog *> open = OverlayDialog::openDialogs(t.ui.window->overlayHost());
                    return open.size() == 1 ? shownChild<QWidget>(open.first(), name) : nullptr;
                },
                secondDialog, settingsByKeys};
        all[QStringLiteral("server settings, colour")] = {
            server,
            [](TestKeyboardControls &t) -> QWidget * {
                const QList<ColorPresetItem *> items = t.swatches();
                for (qsizetype i = 0; i < items.size(); ++i)
                    if (items[i]->isVisible() && !items[i]->isSelected()) {
                        t.m_swatch = int(i);
                        return items[i];
                    }
                return nullptr;
            },
            [](TestKeyboardControls &t) {
                const QList<ColorPresetItem *> items = t.swatches();
                return t.m_swatch >= 0 && t.m_swatch < items.size() && items[t.m_swatch]->isSelected();
            },
            settingsByKeys};
        all[QStringLiteral("settings, a theme")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                auto *page =
                    qobject_cast<AppearanceThemePage *>(t.settingsChild(QStringLiteral("AppearanceThemePage")));
                // The card of a theme other than the current one.
                return page ? page->card(ThemeProvider::instance().themeType() == ThemeType::light ? 0 : 1) : nullptr;
            },
            [](TestKeyboardControls &t) { return int(ThemeProvider::instance().themeType()) != t.themeBefore; },
            [](TestKeyboardControls &t) {
                t.themeBefore = int(ThemeProvider::instance().themeType());
                t.openSettingsByKeys(QStringLiteral("外观主题"));
            }};
        for (const char *cover : {"avatarCover", "bannerCover"})
            all[QStringLiteral("settings, ") + QLatin1String(cover)] = {
                friends, [name = QString::fromLatin1(cover)](TestKeyboardControls &t) { return t.settingsChild(name); },
                // The choice of a still picture or a GIF, or straight the platform's file dialog.
                [](TestKeyboardControls &t) {
                    return t.fileDialogShown ||
                           shownChild<QWidget>(t.ui.window->overlayHost(), QStringLiteral("imagePickerOptions"));
                },
                [](TestKeyboardControls &t) { t.openSettingsByKeys(QStringLiteral("个人设置")); }};
        all[QStringLiteral("settings, a badge tile")] = {
            friends,
            [](TestKeyboardControls &t) -> QWidget * {
                QWidget *tile = t.settingsChild(QStringLiteral("badgeTile"));
                return tile ? tile : t.settingsChild(QStringLiteral("badgeAddTile"));
            },
            [](TestKeyboardControls &t) {
                return shownChild<QWidget>(t.window(), QStringLiteral("badgePicker")) != nullptr;
            },
            [](TestKeyboardControls &t) { t.openSettingsByKeys(QStringLiteral("个人设置")); }};
        all[QStringLiteral("chat, an emoji")] = {conversation,
                                                 [](TestKeyboardControls &t) -> QWidget * {
                                                     EmojiPicker *picker = t.emojiPicker();
                                                     return picker ? picker->emojiButtons(0).value(1) : nullptr;
                                                 },
                                                 [](TestKeyboardControls &t) {
                                                     QTextEdit *editor = t.chatEditor();
                                                     return editor && editor->toPlainText().contains(t.emojiText);
                                                 },
                                                 [](TestKeyboardControls &t) {
                                                     t.openEmojiPickerByKeys();
                                                     if (QTest::currentTestFailed())
                                                         return;
                                                     t.emojiText = t.emojiPicker()->emojiButtons(0).value(1)->text();
                                                     if (QTextEdit *editor = t.chatEditor())
                                                         editor->clear();
                                                 }};
        all[QStringLiteral("ports, copy")] = {
            QStringLiteral("/friend/friend-info/online"),
            [](TestKeyboardControls &t) -> QWidget * {
                return shownChild<QWidget>(t.window(), QStringLiteral("portCopy_端口"));
            },
            [](TestKeyboardControls &) { return !QGuiApplication::clipboard()->text().isEmpty(); },
            [](TestKeyboardControls &t) {
                QGuiApplication::clipboard()->clear();
                QVERIFY(t.crawler->openCloudServerHome());
                t.go(QStringLiteral("/cloud-server/manage/cs-1001/port"));
            }};
        return all;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        crawler = std::make_unique<ClientCrawler>(ui);
        qApp->installEventFilter(this);
    }
    void init() {
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
    }
    void cleanup() {
        m_swatch = -1;
        fileDialogShown = false;
        if (themeBefore >= 0)
            ThemeProvider::instance().setThemeByIndex(std::exchange(themeBefore, -1));
        if (QTextEdit *editor = ui.router->currentPage() ? chatEditor() : nullptr)
            editor->clear();
        ui.window->setClosePressHandler({});
        closePressed = false;
        crawler->closeDialogs();
        // A popup a key opened (the emoji picker) goes too, so the next row starts without it.
        crawler->closePopups();
        QTRY_VERIFY(!shownChild<EmojiPicker>(window()));
    }
    void cleanupTestCase() {
        qApp->removeEventFilter(this);
        crawler.reset();
        ui.stop();
    }

    void tabReachesAndKeysPress_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        const auto all = cases();
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            QTest::addRow("%s, Enter", qPrintable(it.key())) << it.key() << int(Qt::Key_Return);
            if (it.value().spaceToo)
                QTest::addRow("%s, Space", qPrintable(it.key())) << it.key() << int(Qt::Key_Space);
        }
    }
    void tabReachesAndKeysPress() {
        QFETCH(QString, name);
        QFETCH(int, key);
        const KeyCase c = cases().value(name);
        go(c.place);
        if (c.before) {
            c.before(*this);
            if (QTest::currentTestFailed())
                return;
        }
        QWidget *target = nullptr;
        QTRY_VERIFY((target = c.target(*this)) != nullptr);
        QVERIFY(crawler->settle());
        QVERIFY2(!c.acted(*this), "the action already shows before the key");
        const KeyWalk keys(window());
        const QString problem = keys.tabTo(target);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        keys.press(Qt::Key(key));
        QTRY_VERIFY(c.acted(*this));
    }

    // Tab leaves each editor as it leaves a field, and the text keeps no tab character; Shift+Tab comes back.
    void tabLeavesTheEditors_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("serverSettings");
        QTest::newRow("chat") << QStringLiteral("/friend/session-item/s-ake") << false;
        QTest::newRow("channel") << QStringLiteral("/channel/20001/30002") << false;
        QTest::newRow("server introduction") << QStringLiteral("/channel/20001/30002") << true;
    }
    void tabLeavesTheEditors() {
        QFETCH(QString, place);
        QFETCH(bool, serverSettings);
        go(place);
        const KeyWalk keys(window());
        QWidget *scope = ui.router->currentPage();
        if (serverSettings) {
            openServerSettingsByKeys();
            if (QTest::currentTestFailed())
                return;
            scope = OverlayDialog::openDialogs(ui.window->overlayHost()).last();
        }
        const auto editable = [scope]() -> QTextEdit * {
            for (QTextEdit *edit : scope->findChildren<QTextEdit *>())
                if (edit->isVisible() && !edit->isReadOnly())
                    return edit;
            return nullptr;
        };
        QTextEdit *editor = nullptr;
        QTRY_VERIFY((editor = editable()));
        QVERIFY(crawler->settle());
        const QString problem = keys.tabTo(editor);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        editor->moveCursor(QTextCursor::End);
        const QString before = editor->toPlainText();
        keys.type(QStringLiteral("ab"));
        keys.press(Qt::Key_Tab);
        QVERIFY(!editor->hasFocus());
        QVERIFY2(keys.focusShownProblem().isEmpty(), qPrintable(keys.focusShownProblem()));
        QCOMPARE(editor->toPlainText(), before + QStringLiteral("ab"));
        keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(editor->hasFocus());
        // The member's text as it was, so nothing is left unsaved.
        editor->moveCursor(QTextCursor::End);
        keys.press(Qt::Key_Backspace);
        keys.press(Qt::Key_Backspace);
        QCOMPARE(editor->toPlainText(), before);
    }

    // Up and Down walk the side menu's column, past the divider into the member's servers and out again.
    void arrowsWalkTheSideMenu() {
        go(QStringLiteral("/friend/friend-info/online"));
        Menu *shown = menu();
        QVERIFY(shown);
        QTRY_VERIFY(!shown->channelItems().isEmpty());
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(shown->messagesItem()).isEmpty());
        const QList<QWidget *> entries = shown->entries();
        for (qsizetype i = 1; i < entries.size(); ++i) {
            keys.press(Qt::Key_Down);
            QCOMPARE(KeyWalk::focus(), entries[i]);
            QVERIFY2(keys.focusShownProblem().isEmpty(), qPrintable(keys.focusShownProblem()));
        }
        keys.press(Qt::Key_Down); // stays on the last
        QCOMPARE(KeyWalk::focus(), entries.last());
        keys.press(Qt::Key_Home);
        QCOMPARE(KeyWalk::focus(), entries.first());
        keys.press(Qt::Key_Down);
        keys.press(Qt::Key_Down);
        QCOMPARE(KeyWalk::focus(), shown->cloudItem());
        keys.press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), shown->hotChannelItem());
        keys.press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/hot-channel"));
    }

    // A context menu opened by keys walks its entries with the arrows, runs one with Enter and closes with
    // Escape.
    void contextMenuWalksWithArrows() {
        go(QStringLiteral("/friend/friend-info/online"));
        QWidget *plus = nullptr;
        QTRY_VERIFY((plus = shownChild<QWidget>(window(), QStringLiteral("friendPlusButton"))));
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(plus).isEmpty());
        keys.press(Qt::Key_Return);
        CustomContextMenu *menu = nullptr;
        QTRY_VERIFY((menu = openDialog<CustomContextMenu>(ui.window->overlayHost())));
        QVERIFY(crawler->settle());
        const QList<QWidget *> entries = menu->entries();
        QVERIFY(entries.size() >= 2);
        // Opened by keys, the menu holds the focus on an entry or itself; Down reaches the entries in order.
        keys.press(Qt::Key_Home);
        QCOMPARE(KeyWalk::focus(), entries.first());
        keys.press(Qt::Key_Down);
        QCOMPARE(KeyWalk::focus(), entries[1]);
        keys.press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), entries.first());
        keys.press(Qt::Key_Escape);
        QTRY_VERIFY(!openDialog<CustomContextMenu>(ui.window->overlayHost()));

        QVERIFY(crawler->settle());
        QTRY_VERIFY(plus->hasFocus() || keys.tabTo(plus).isEmpty());
        keys.press(Qt::Key_Space);
        QTRY_VERIFY((menu = openDialog<CustomContextMenu>(ui.window->overlayHost())));
        QVERIFY(crawler->settle());
        auto *add = qobject_cast<ContextMenuEntry *>(menu->entries().first());
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("添加好友"));
        keys.press(Qt::Key_Home);
        keys.press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/friend/friend-info/add"));
        QTRY_VERIFY(!openDialog<CustomContextMenu>(ui.window->overlayHost()));
    }

    // The emoji grid as the member sees it: Down goes to the emoji under the focused one, Right to the next, Up
    // back up; Enter puts the emoji into the message.
    void arrowsWalkTheEmojiGrid() {
        go(QStringLiteral("/friend/session-item/s-ake"));
        openEmojiPickerByKeys();
        if (QTest::currentTestFailed())
            return;
        const QList<QAbstractButton *> items = emojiPicker()->emojiButtons(0);
        QVERIFY(items.size() > 2);
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(items.first()).isEmpty());
        keys.press(Qt::Key_Down);
        auto *below = qobject_cast<QAbstractButton *>(KeyWalk::focus());
        QVERIFY(items.contains(below));
        QVERIFY2(below->y() > items.first()->y(), "Down stayed in the row");
        QCOMPARE(below->x(), items.first()->x());
        QVERIFY2(keys.focusShownProblem().isEmpty(), qPrintable(keys.focusShownProblem()));
        keys.press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), items.at(items.indexOf(below) + 1));
        keys.press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), items.at(1));
        keys.press(Qt::Key_Return);
        QTRY_VERIFY(chatEditor() && chatEditor()->toPlainText().contains(items.at(1)->text()));
    }

    // The friend tabs: Left and Right move between them, Enter opens the one reached.
    void arrowsWalkTheFriendTabs() {
        go(QStringLiteral("/friend/friend-info/online"));
        auto *page = shownChild<FriendInfoPage>(window());
        QVERIFY(page);
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(page->segment(QStringLiteral("online"))).isEmpty());
        keys.press(Qt::Key_Right);
        keys.press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), page->segment(QStringLiteral("request")));
        keys.press(Qt::Key_Left);
        QCOMPARE(KeyWalk::focus(), page->segment(QStringLiteral("all")));
        keys.press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/friend/friend-info/all"));
    }

    // Tab follows what the member sees, also for what a load made: the side menu's servers come between its
    // fixed entries and "添加服务器", and a conversation row is one stop (its picture none of its own).
    void tabFollowsTheSideMenuAndTheConversations() {
        go(QStringLiteral("/friend/friend-info/online"));
        Menu *shown = menu();
        QVERIFY(shown);
        QTRY_VERIFY(!shown->channelItems().isEmpty());
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(shown->gamesItem()).isEmpty());
        for (MenuItem *server : shown->channelItems()) {
            keys.press(Qt::Key_Tab);
            QCOMPARE(KeyWalk::focus(), server);
        }
        keys.press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), shown->addServerItem());

        auto *page = shownChild<FriendPage>(window());
        QVERIFY(page);
        MessageItem *row = nullptr;
        QTRY_VERIFY((row = page->item(QStringLiteral("s-ake"))));
        QVERIFY(keys.tabTo(row).isEmpty());
        keys.press(Qt::Key_Tab);
        QVERIFY2(!row->isAncestorOf(KeyWalk::focus()), qPrintable(KeyWalk::describe(KeyWalk::focus())));
    }

    // The friend picker, opened by keys: Tab meets its friends in their order before "取消" and the confirm
    // button, and Space chooses the friend reached.
    void friendPickerRowsComeBeforeItsButtons() {
        go(QStringLiteral("/friend/friend-info/online"));
        QWidget *plus = nullptr;
        QTRY_VERIFY((plus = shownChild<QWidget>(window(), QStringLiteral("friendPlusButton"))));
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(plus).isEmpty());
        keys.press(Qt::Key_Return);
        QTRY_VERIFY(openDialog<CustomContextMenu>(ui.window->overlayHost()));
        QVERIFY(crawler->settle());
        const QString toEntry = keys.tabUntil([](QWidget *w) {
            auto *entry = qobject_cast<ContextMenuEntry *>(w);
            return entry && entry->text() == QStringLiteral("创建群组");
        });
        QVERIFY2(toEntry.isEmpty(), qPrintable(toEntry));
        keys.press(Qt::Key_Return);
        MultiSelectFriendDialog *picker = nullptr;
        QTRY_VERIFY((picker = openDialog<MultiSelectFriendDialog>(ui.window->overlayHost())));
        QTRY_VERIFY(!picker->isLoading() && picker->currentBody() == picker->list());
        QVERIFY(crawler->settle());
        QList<FriendRow *> rows;
        for (FriendRow *row : picker->list()->content()->findChildren<FriendRow *>())
            if (row->isVisible())
                rows.append(row);
        std::sort(rows.begin(), rows.end(), [](FriendRow *a, FriendRow *b) { return a->y() < b->y(); });
        QVERIFY(rows.size() >= 2);
        QList<QWidget *> stops;
        const QString toCancel = keys.tabUntil([&stops](QWidget *w) {
            stops.append(w);
            return qobject_cast<TextButton *>(w) && static_cast<TextButton *>(w)->text() == QStringLiteral("取消");
        });
        QVERIFY2(toCancel.isEmpty(), qPrintable(toCancel));
        QList<QWidget *> rowStops;
        for (QWidget *stop : stops)
            if (qobject_cast<FriendRow *>(stop))
                rowStops.append(stop);
        QCOMPARE(rowStops, QList<QWidget *>(rows.cbegin(), rows.cend()));
        QVERIFY(keys.tabTo(rows.first(), true).isEmpty());
        keys.press(Qt::Key_Space);
        QTRY_COMPARE(picker->chosen().size(), 1);
        keys.press(Qt::Key_Escape);
        QTRY_VERIFY(!openDialog<MultiSelectFriendDialog>(ui.window->overlayHost()));
    }

    // The friend cards as a grid: Tab stops at one card (then its two buttons), the arrows move by card and by
    // row, and Enter opens the friend's conversation.
    void arrowsWalkTheFriendCards() {
        go(QStringLiteral("/friend/friend-info/all"));
        FriendGridPage *grid = nullptr;
        QTRY_VERIFY((grid = shownChild<FriendGridPage>(window())) && !grid->isLoading() && grid->cards().size() >= 3);
        QVERIFY(crawler->settle());
        const QList<FriendCard *> cards = grid->cards();
        const KeyWalk keys(window());
        const QString toCard = keys.tabTo(cards.first());
        QVERIFY2(toCard.isEmpty(), qPrintable(toCard));
        // The card's buttons, then out of the grid: no other card in between.
        keys.press(Qt::Key_Tab);
        keys.press(Qt::Key_Tab);
        QVERIFY(cards.first()->isAncestorOf(KeyWalk::focus()));
        keys.press(Qt::Key_Tab);
        for (FriendCard *card : cards)
            QVERIFY2(card != KeyWalk::focus() && !card->isAncestorOf(KeyWalk::focus()),
                     qPrintable(KeyWalk::describe(KeyWalk::focus())));
        QVERIFY(keys.tabTo(cards.first(), true).isEmpty());
        keys.press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), cards.at(1));
        keys.press(Qt::Key_Left);
        QCOMPARE(KeyWalk::focus(), cards.first());
        keys.press(Qt::Key_End);
        QCOMPARE(KeyWalk::focus(), cards.last());
        QVERIFY2(keys.focusShownProblem().isEmpty(), qPrintable(keys.focusShownProblem()));
        keys.press(Qt::Key_Home);
        QCOMPARE(KeyWalk::focus(), cards.first());
        keys.press(Qt::Key_Down);
        const int columns = grid->columnCount();
        QCOMPARE(KeyWalk::focus(), columns < cards.size() ? cards.at(columns) : cards.first());
        // The member leaves the grid and comes back to the card they were on.
        QWidget *current = KeyWalk::focus();
        QVERIFY(keys.tabTo(shownChild<QWidget>(window(), QStringLiteral("friendPlusButton"))).isEmpty());
        QVERIFY(keys.tabTo(current).isEmpty());
        const QString sessionId = grid->friends().at(cards.indexOf(static_cast<FriendCard *>(current))).sessionId;
        keys.press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/friend/session-item/") + sessionId);
    }

    // The member panel of a server is one stop between the chat and the side menu: Tab meets one member, the
    // arrows walk the rest, the next Tab leaves the panel and Shift+Tab comes back to the member last reached.
    void memberPanelIsOneStop() {
        go(QStringLiteral("/channel/20001/30002"));
        auto *members = shownChild<MemberList>(window());
        QVERIFY(members);
        const auto rows = [members] {
            QList<QWidget *> shown;
            for (QWidget *w : members->findChildren<QWidget *>())
                if (w->property("memberRow").isValid() && w->isVisible())
                    shown.append(w);
            return shown;
        };
        QTRY_VERIFY(rows().size() >= 3);
        QVERIFY(crawler->settle());
        const KeyWalk keys(window());
        QTextEdit *editor = chatEditor();
        QVERIFY(editor);
        QVERIFY(keys.tabTo(editor).isEmpty());
        // From the chat to the side menu in a few presses, one of them on a member.
        QList<QWidget *> reached;
        int presses = 0;
        const QString toMenu = keys.tabUntil([&](QWidget *w) {
            ++presses;
            if (rows().contains(w))
                reached.append(w);
            return w == menu()->messagesItem();
        });
        QVERIFY2(toMenu.isEmpty(), qPrintable(toMenu));
        QVERIFY2(presses < 20, qPrintable(QString::number(presses)));
        QCOMPARE(reached.size(), 1);
        // Back on it, the arrows walk the members; leaving and coming back finds the one last reached.
        keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(KeyWalk::focus(), reached.first());
        keys.press(Qt::Key_Down);
        QWidget *second = KeyWalk::focus();
        QVERIFY2(rows().contains(second) &&
                     second->mapTo(reached.first()->parentWidget(), QPoint()).y() > reached.first()->y(),
                 qPrintable(KeyWalk::describe(second)));
        QVERIFY2(keys.focusShownProblem().isEmpty(), qPrintable(keys.focusShownProblem()));
        keys.press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), menu()->messagesItem());
        keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(KeyWalk::focus(), second);
    }

    // The entries of a server's settings walk with Up and Down, as the member's own settings do.
    void serverSettingsMenuWalksWithArrows() {
        SettingsOverlayFrame *settings = nullptr;
        openOwnServerSettings(settings);
        if (!settings)
            return;
        const QStringList titles = settings->visibleEntryTitles();
        QVERIFY(titles.size() >= 3);
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(settings->menuEntry(titles.first())).isEmpty());
        keys.press(Qt::Key_Down);
        QCOMPARE(KeyWalk::focus(), settings->menuEntry(titles.at(1)));
        keys.press(Qt::Key_Down);
        QCOMPARE(KeyWalk::focus(), settings->menuEntry(titles.at(2)));
        keys.press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), settings->menuEntry(titles.at(1)));
        QVERIFY2(keys.focusShownProblem().isEmpty(), qPrintable(keys.focusShownProblem()));
        keys.press(Qt::Key_Return);
        QTRY_VERIFY(settings->currentPage() && settings->currentPage()->isVisible());
    }

    // 角色权限: Tab reaches the switches of a permission tab, Space and Enter turn the one reached, Down the next.
    void permissionSwitchesByKeys() {
        SettingsOverlayFrame *settings = nullptr;
        openOwnServerSettings(settings);
        if (!settings)
            return;
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(settings->menuEntry(QStringLiteral("角色权限"))).isEmpty());
        keys.press(Qt::Key_Return);
        PermissionSettingsPage *roles = nullptr;
        QTRY_VERIFY((roles = qobject_cast<PermissionSettingsPage *>(settings->currentPage())) && !roles->isLoading());
        QVERIFY(crawler->settle());
        QVERIFY(keys.tabTo(roles->tabBar()).isEmpty());
        keys.press(Qt::Key_Right);
        QCOMPARE(roles->tabBar()->currentIndex(), 1);
        const auto granted = [roles](int k) {
            return roles->selectedRole()->permissionsGroup.at(0).channelPermissions.at(k).isAuthorize;
        };
        const bool first = granted(0);
        const bool second = granted(1);
        const QString toSwitch = keys.tabUntil(
            [](QWidget *w) { return w->objectName() == QLatin1String("permissionSwitch") && w->isVisible(); });
        QVERIFY2(toSwitch.isEmpty(), qPrintable(toSwitch));
        QWidget *reached = KeyWalk::focus();
        keys.press(Qt::Key_Space);
        QCOMPARE(granted(0), !first);
        QTRY_VERIFY(roles->saveBar()->isBarVisible());
        QCOMPARE(KeyWalk::focus(), reached);
        QVERIFY(FocusRing::ringOn(reached));
        keys.press(Qt::Key_Down);
        QVERIFY(KeyWalk::focus() != reached && KeyWalk::focus()->objectName() == QLatin1String("permissionSwitch"));
        QVERIFY2(keys.focusShownProblem().isEmpty(), qPrintable(keys.focusShownProblem()));
        keys.press(Qt::Key_Return);
        QCOMPARE(granted(1), !second);
        // Both back as they were, by keys: nothing is left to save.
        keys.press(Qt::Key_Space);
        keys.press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), reached);
        keys.press(Qt::Key_Return);
        QCOMPARE(granted(0), first);
        QCOMPARE(granted(1), second);
        QTRY_VERIFY(!roles->saveBar()->isBarVisible());
    }

    // A popup opened by keys holds them as a dialog does: the focus on its selected or first item at once, Tab
    // round its items while it stays open, and Escape closing it alone, the focus back on what opened it.
    void popupHoldsTheKeys_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        QTest::newRow("emoji picker") << QStringLiteral("/friend/session-item/s-ake")
                                      << QStringLiteral("sentiment_satisfied_alt") << QStringLiteral("EmojiPicker");
        QTest::newRow("badge picker") << QStringLiteral("个人设置") << QStringLiteral("badge")
                                      << QStringLiteral("badgePicker");
    }
    void popupHoldsTheKeys() {
        QFETCH(QString, place);
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        QWidget *anchor = nullptr;
        if (place.startsWith(QLatin1Char('/'))) {
            go(place);
            QTRY_VERIFY((anchor = shownChild<QToolButton>(window(), opener)));
        } else {
            go(QStringLiteral("/friend/friend-info/online"));
            openSettingsByKeys(place);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY((anchor = settingsChild(QStringLiteral("badgeTile"))) ||
                        (anchor = settingsChild(QStringLiteral("badgeAddTile"))));
        }
        QVERIFY(crawler->settle());
        const QList<OverlayDialog *> under = OverlayDialog::openDialogs(ui.window->overlayHost());
        const KeyWalk keys(window());
        QVERIFY(keys.tabTo(anchor).isEmpty());
        keys.press(Qt::Key_Return);
        QWidget *card = nullptr;
        QTRY_VERIFY((card = shownChild<QWidget>(window(), QStringLiteral("popupCard"))) &&
                    (card->findChild<QWidget *>(popup) || card->findChild<EmojiPicker *>()));
        QVERIFY(crawler->settle());
        QVERIFY2(card->isAncestorOf(KeyWalk::focus()), qPrintable(KeyWalk::describe(KeyWalk::focus())));
        QVERIFY(FocusRing::ringOn(KeyWalk::focus()));
        const QWidget *start = KeyWalk::focus();
        bool back = false;
        for (int i = 0; i < 400 && !back; ++i) {
            keys.press(Qt::Key_Tab);
            QVERIFY2(card->isAncestorOf(KeyWalk::focus()), qPrintable(KeyWalk::describe(KeyWalk::focus())));
            back = KeyWalk::focus() == start;
        }
        QVERIFY2(back, "Tab never came round to the first item");
        keys.press(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(card->isAncestorOf(KeyWalk::focus()));
        keys.press(Qt::Key_Escape);
        QTRY_VERIFY(!shownChild<QWidget>(window(), QStringLiteral("popupCard")));
        QTRY_COMPARE(KeyWalk::focus(), anchor);
        for (OverlayDialog *dialog : under)
            QVERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).contains(dialog) && !dialog->isClosing());
    }
};

KIVO_TEST(TestKeyboardControls)
#include "test_keyboard_controls.moc"
