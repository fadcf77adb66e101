#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/cloud_crawl_test.h"
#include "ui/whole_client/key_walk.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/console/command_input.h"
#include "cloud_server/server_manage/console/server_console_page.h"
#include "cloud_server/server_manage/database/database_card.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/file_entries_view.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "cloud_server/server_manage/game_settings/dynamic_config_field.h"
#include "cloud_server/server_manage/game_settings/server_game_settings_page.h"
#include "cloud_server/server_manage/server_manage_page.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/icon_button.h"
#include "dialogs/overlay_dialog.h"
#include "overlay/overlay_host.h"
#include "routes/app_router.h"
#include "style/focus_ring.h"
#include "terminal/terminal_model.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>

using namespace kivo;
using namespace kivo::test;

// The management of the member's running server walked with the keyboard alone in the real window: every tab
// of the side menu with the arrows and Enter, a console command, a file opened from the grid, edited and saved,
// and an action on the databases, the backups, the ports, the launch and the game settings.
class TestCrawlServerKeys : public CloudCrawlTest {
    Q_OBJECT

    const QString serverId = QStringLiteral("cs-1001");

    QWidget *window() const { return ui.window.get(); }
    KeyWalk keys() const { return KeyWalk(window()); }
    QString location() const { return ui.router->currentLocation(); }
    QString locationOf(const QString &key) const {
        return QStringLiteral("/cloud-server/manage/") + serverId + '/' + key;
    }
    ServerManagePage *shell() const { return shownChild<ServerManagePage>(window()); }
    bool dialogOpen() const { return !OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty(); }

    void reach(const QWidget *target, bool backwards = false) {
        const QString problem = keys().tabTo(target, backwards);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // Tab to the shown, enabled control the member knows by its name.
    void reachNamed(const QString &accessibleName) {
        const QString problem = keys().tabUntil(
            [accessibleName](QWidget *w) { return w->accessibleName() == accessibleName && w->isEnabled(); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    void reachObject(const QString &objectName) {
        const QString problem = keys().tabToName(objectName);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Back to the side menu with Shift+Tab and into a tab by Enter.
    void openTab(const QString &key) {
        QVERIFY(shell());
        QWidget *tab = shell()->tab(key);
        QVERIFY(tab);
        if (QApplication::focusWidget() != tab)
            reach(tab, true);
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(location(), locationOf(key));
        QVERIFY(shell()->isSelected(key));
        QVERIFY(crawler->settle());
    }

    bool consoleShows(const QString &text) const {
        const TerminalModel *terminal = ui.app.core->cloudServers.terminal(serverId);
        if (!terminal)
            return false;
        for (int row = 0; row < terminal->rowCount(); ++row)
            if (terminal->rowText(row).contains(text))
                return true;
        return false;
    }

private slots:
    void init() {
        QVERIFY(crawler->visit(crawler->route(locationOf(QStringLiteral("dashboard")))));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTRY_VERIFY(shell());
    }
    void cleanup() {
        crawler->closeDialogs();
        crawler->closePopups();
    }

    // Down walks the side menu one tab at a time and Enter opens the tab that has the focus.
    void everyTabByArrowsAndEnter() {
        const QList<ServerManagePage::Tab> &tabs = ServerManagePage::tabs();
        reach(shell()->tab(tabs.first().key), true);
        for (qsizetype i = 1; i < tabs.size(); ++i) {
            const QString key = tabs.at(i).key;
            keys().press(Qt::Key_Down);
            QVERIFY2(KeyWalk::focus() == shell()->tab(key), qPrintable(KeyWalk::describe(KeyWalk::focus())));
            keys().press(Qt::Key_Return);
            QTRY_COMPARE(location(), locationOf(key));
            QVERIFY(shell()->isSelected(key));
            QVERIFY(crawler->settle());
            crawler->closeDialogs();
            // A page that takes the focus as it shows gives it back to the menu with Shift+Tab.
            if (KeyWalk::focus() != shell()->tab(key))
                reach(shell()->tab(key), true);
        }
        // Enter on the header goes home.
        reach(shell()->header(), true);
        keys().press(Qt::Key_Return);
        QTRY_COMPARE(location(), QStringLiteral("/cloud-server"));
    }

    void consoleCommandByKeys() {
        openTab(QStringLiteral("console"));
        auto *page = qobject_cast<ServerConsolePage *>(ui.router->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(consoleShows(QStringLiteral("服务器状态:")));
        QLineEdit *field = page->terminalColumn().input->field();
        reach(field);
        keys().type(QStringLiteral("say keys-3"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(consoleShows(QStringLiteral("Executed: say keys-3")));
        QVERIFY(field->text().isEmpty());
    }

    // The grid takes the focus as the page shows; the arrows reach a file, Enter opens it in the editor, and the
    // text typed is saved by the editor's button, reached with Ctrl+Tab out of the code and Tab.
    void fileEditedAndSavedByKeys() {
        openTab(QStringLiteral("files"));
        auto *page = qobject_cast<ServerFilesPage *>(ui.router->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading() && !page->files().isEmpty());
        FileEntriesView *grid = page->currentView();
        QTRY_VERIFY(grid->hasFocus());
        const QString target = QStringLiteral("/eula.txt");
        keys().press(Qt::Key_Home);
        for (int i = 0; i < page->files().size() && grid->currentPath() != target; ++i)
            keys().press(Qt::Key_Right);
        QCOMPARE(grid->currentPath(), target);
        QCOMPARE(page->selectedPaths(), QSet<QString>{target});
        keys().press(Qt::Key_Return);
        cloud::FileEditor *editor = nullptr;
        QTRY_VERIFY((editor = shownChild<cloud::FileEditor>(window())));
        QTRY_VERIFY(editor->codeEditor()->hasFocus() && !editor->codeEditor()->isReadOnly() &&
                    editor->text().startsWith(QStringLiteral("eula=true")));
        keys().press(Qt::Key_End, Qt::ControlModifier);
        keys().type(QStringLiteral("# keys"));
        QVERIFY(editor->text().contains(QStringLiteral("# keys")));
        // Tab types a tab in code; Ctrl+Tab leaves the editor for its buttons.
        const QString typed = editor->text();
        keys().press(Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!editor->codeEditor()->hasFocus());
        QCOMPARE(editor->text(), typed);
        reachNamed(QStringLiteral("保存"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!dialogOpen());
        const QString saved = await(cloud::ServersApi(ui.app.core->api).previewFile(serverId, target));
        QVERIFY2(saved.contains(QStringLiteral("# keys")), qPrintable(saved));
    }

    // The member's server holds as many databases as it may: one is deleted by keys to make room for the new one.
    void databaseCreatedByKeys() {
        RecordingToasts toasts;
        openTab(QStringLiteral("database"));
        DatabaseCard *card = nullptr;
        QTRY_VERIFY((card = shownChild<DatabaseCard>(window())));
        reach(card->deleteButton());
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen());
        QVERIFY(crawler->settle());
        reachObject(QStringLiteral("dialogConfirm"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!toasts.texts(ToastType::success).isEmpty());
        QVERIFY2(toasts.texts(ToastType::success).last().endsWith(QStringLiteral("\"已删除")),
                 qPrintable(toasts.texts(ToastType::success).join('\n')));
        QTRY_VERIFY(!dialogOpen());
        QVERIFY(crawler->settle());
        reachNamed(QStringLiteral("新建数据库"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen());
        QVERIFY(crawler->settle());
        reachObject(QStringLiteral("databaseNameField"));
        keys().type(QStringLiteral("keysdb"));
        reachNamed(QStringLiteral("创建"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(toasts.texts(ToastType::success).contains(QStringLiteral("数据库\"keysdb\"创建成功")));
    }

    void backupCreatedByKeys() {
        RecordingToasts toasts;
        openTab(QStringLiteral("backup"));
        reachObject(QStringLiteral("newBackup"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen());
        QVERIFY(crawler->settle());
        // A backup needs its name.
        reachObject(QStringLiteral("backupNameField"));
        keys().type(QStringLiteral("keys-backup"));
        reachNamed(QStringLiteral("创建"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!toasts.texts(ToastType::success).isEmpty());
        QCOMPARE(toasts.texts(ToastType::success).last(), QStringLiteral("备份\"keys-backup\"创建成功"));
    }

    void portMadeDefaultByKeys() {
        RecordingToasts toasts;
        openTab(QStringLiteral("port"));
        const QString problem = keys().tabUntil(
            [](QWidget *w) { return w->objectName() == QLatin1String("portSetDefault") && w->isEnabled(); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QWidget *card = KeyWalk::focus()->parentWidget();
        while (card && card->objectName() != QLatin1String("portCard"))
            card = card->parentWidget();
        QVERIFY(card);
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!toasts.texts(ToastType::success).isEmpty());
        QVERIFY(toasts.texts(ToastType::success).last().startsWith(QStringLiteral("已将\"")));
        // The button hides as its port becomes the default: the focus stays on the card, where the ring shows.
        QTRY_VERIFY(card->findChild<QWidget *>(QStringLiteral("portSetDefault"))->isHidden());
        QTRY_VERIFY2(KeyWalk::focus() && card->isAncestorOf(KeyWalk::focus()) && FocusRing::ringOn(KeyWalk::focus()),
                     qPrintable(KeyWalk::describe(KeyWalk::focus())));
        keys().press(Qt::Key_Return);
        QVERIFY2(location() == locationOf(QStringLiteral("port")), qPrintable(location()));
    }

    // 快捷指令: the rows of every group, indented under its heading, walk with Up and Down.
    void shortcutCommandsWalkWithArrows() {
        openTab(QStringLiteral("console"));
        auto *page = qobject_cast<ServerConsolePage *>(ui.router->currentPage());
        QVERIFY(page);
        QWidget *box = nullptr;
        QTRY_VERIFY((box = shownChild<QWidget>(window(), QStringLiteral("commandShortcutBox"))));
        QVERIFY(crawler->settle());
        const QString toBox = keys().tabUntil([box](QWidget *w) { return w == box || w->isAncestorOf(box); });
        QVERIFY2(toBox.isEmpty(), qPrintable(toBox));
        keys().press(Qt::Key_Return);
        QList<QWidget *> rows;
        QTRY_VERIFY((rows = window()->findChildren<QWidget *>(QStringLiteral("commandShortcutRow"))).size() >= 3 &&
                    rows.first()->isVisible());
        QVERIFY(crawler->settle());
        const QString toRow = keys().tabUntil([](QWidget *w) { return w->objectName() == "commandShortcutRow"; });
        QVERIFY2(toRow.isEmpty(), qPrintable(toRow));
        QWidget *first = KeyWalk::focus();
        keys().press(Qt::Key_Down);
        QWidget *second = KeyWalk::focus();
        QVERIFY2(second != first && second->objectName() == QLatin1String("commandShortcutRow") &&
                     second->mapTo(window(), QPoint()).y() > first->mapTo(window(), QPoint()).y(),
                 qPrintable(KeyWalk::describe(second)));
        keys().press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), first);
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!shownChild<QWidget>(window(), QStringLiteral("commandShortcutRow")));
    }

    void launchSettingByKeys() {
        RecordingToasts toasts;
        openTab(QStringLiteral("launch-settings"));
        reachObject(QStringLiteral("autoRenewSwitch"));
        keys().press(Qt::Key_Space);
        QTRY_VERIFY(!toasts.texts(ToastType::success).isEmpty());
        QVERIFY(toasts.texts(ToastType::success).last().startsWith(QStringLiteral("自动续费状态已")));
    }

    // The demo form comes with two required settings left empty, so 保存设置 takes no keys at first: the welcome
    // text is typed, a reward chosen on the third tab, and the button acts once the form is whole.
    void gameSettingsSavedByKeys() {
        RecordingToasts toasts;
        openTab(QStringLiteral("game-settings"));
        ServerGameSettingsPage *page = nullptr;
        QTRY_VERIFY((page = shownChild<ServerGameSettingsPage>(window())) &&
                    page->view() == ServerGameSettingsPage::View::form);
        AppButton *save = page->saveButton();
        QVERIFY(!save->isActive());
        const QString problem = keys().tabUntil([](QWidget *w) {
            auto *field = qobject_cast<QLineEdit *>(w);
            return field && field->placeholderText() == QStringLiteral("请输入入服欢迎语");
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        keys().type(QStringLiteral("hello"));
        reachObject(QStringLiteral("gameSettingsTabs"));
        auto *tabs = qobject_cast<QTabBar *>(KeyWalk::focus());
        QVERIFY(tabs);
        for (int i = tabs->currentIndex(); i < tabs->count() - 1; ++i)
            keys().press(Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), tabs->count() - 1);
        const QString chip = keys().tabUntil([](QWidget *w) {
            auto *button = qobject_cast<QAbstractButton *>(w);
            return button && button->isCheckable() && button->text() == QStringLiteral("金币");
        });
        QVERIFY2(chip.isEmpty(), qPrintable(chip));
        keys().press(Qt::Key_Space);
        QTRY_VERIFY(save->isActive());
        reachObject(QStringLiteral("saveGameSettings"));
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(toasts.texts(ToastType::success).contains(QStringLiteral("保存成功，重启服务器后配置生效")));
        // The button is busy while it saves, and the ring stays on it once it is done.
        QTRY_VERIFY(save->isActive());
        QCOMPARE(KeyWalk::focus(), save);
        QVERIFY(FocusRing::ringOn(save));
    }
};

KIVO_TEST(TestCrawlServerKeys)
#include "test_crawl_server_keys.moc"
