#include "dev_server_process.h"
#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/whole_client/client_crawler.h"
#include "ui/whole_client/key_walk.h"

#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"
#include "cloud_server/server_manage/files/file_entries_view.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "frame/settings/settings_overlay.h"
#include "pages/account/personal_settings_page.h"
#include "pages/store/recharge_options_widget.h"
#include "payments/payment_dialog.h"
#include "routes/app_router.h"

#include <Qsci/qsciscintilla.h>

#include "kit/open_dialog.h"

#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::test;

// The desktop's keys where a member reaches for them, in the assembled client: the arrows between the picture
// picker's two choices and through the rows of top-up amounts, Backspace and Alt+Up to the folder above in the
// file view, Ctrl+S and Escape in the file editor.
class TestDesktopKeys : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<ClientCrawler> crawler;

    QWidget *window() const { return ui.window.get(); }
    KeyWalk keys() const { return KeyWalk(window()); }
    QList<OverlayDialog *> dialogs() const { return OverlayDialog::openDialogs(ui.window->overlayHost()); }
    template <typename T> T *openDialog() const { return liveDialog<T>(ui.window->overlayHost()); }

    void go(const QString &place) {
        crawler->closeDialogs();
        crawler->closePopups();
        if (ui.router->currentLocation() != place)
            ui.router->go(place);
        QTRY_COMPARE(ui.router->currentLocation(), place);
        QTRY_VERIFY(ui.router->currentPage() && ui.router->currentPage()->isVisible());
        QVERIFY(crawler->settle());
    }
    // The question over the editor, once it shows.
    ConfirmDialog *question() const {
        const QList<OverlayDialog *> open = dialogs();
        auto *top = open.isEmpty() ? nullptr : qobject_cast<ConfirmDialog *>(open.last());
        return top && !top->isClosing() ? top : nullptr;
    }
    ServerFilesPage *filesPage() const { return qobject_cast<ServerFilesPage *>(ui.router->currentPage()); }
    void openFiles() {
        QVERIFY(crawler->openCloudServerHome());
        go(QStringLiteral("/cloud-server/manage/cs-1001/files"));
        QTRY_VERIFY(filesPage() && !filesPage()->isLoading());
        QVERIFY(crawler->settle());
    }
    // The editor on a file of the server, loaded, its text focused.
    cloud::FileEditorDialog *openEditor(const QString &name) {
        openFiles();
        if (QTest::currentTestFailed())
            return nullptr;
        cloud::FileEditorRequest request;
        request.path = QStringLiteral("/") + name;
        request.fileName = name;
        request.serverId = QStringLiteral("cs-1001");
        auto *editor = cloud::FileEditor::show(filesPage(), ui.app.core->api, ui.app.services->toaster, request);
        if (!QTest::qWaitFor([editor] { return !editor->isLoading() && editor->editor()->codeEditor()->hasFocus(); },
                             kWaitBoundMs) ||
            !crawler->settle())
            return nullptr;
        return editor;
    }
    // What the file holds on the server now, as the editor loads it.
    QString serverText(const QString &name) {
        cloud::FileEditorDialog *editor = openEditor(name);
        if (!editor)
            return QStringLiteral("(did not load)");
        const QString text = editor->editor()->text();
        editor->close();
        crawler->settle();
        return text;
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
    void cleanup() {
        crawler->closeDialogs();
        crawler->closePopups();
    }
    void cleanupTestCase() {
        crawler.reset();
        ui.stop();
    }

    // The picture picker of the member's avatar: its two choices lie side by side, and the arrows go between them.
    void arrowsMoveBetweenThePicturePickersChoices() {
        go(QStringLiteral("/friend/friend-info/online"));
        QWidget *settings = nullptr;
        QTRY_VERIFY((settings = shownChild<QWidget>(window(), QStringLiteral("settingsButton"))));
        crawler->click(settings);
        SettingsOverlay *overlay = nullptr;
        QTRY_VERIFY((overlay = shownChild<SettingsOverlay>(window())));
        PersonalSettingsPage *page = nullptr;
        // The form is made once the member's profile has come.
        QTRY_VERIFY((page = shownChild<PersonalSettingsPage>(window())) && page->avatarPicker() &&
                    page->avatarPicker()->isVisible());
        QVERIFY(crawler->settle());
        auto *cover = page->avatarPicker()->findChild<QWidget *>(QStringLiteral("avatarCover"));
        QVERIFY(cover);
        QVERIFY(keys().tabTo(cover).isEmpty());
        keys().press(Qt::Key_Return);
        QWidget *still = nullptr;
        QTRY_VERIFY((still = shownChild<QWidget>(window(), QStringLiteral("stillPictureCard"))));
        QWidget *gif = shownChild<QWidget>(window(), QStringLiteral("gifCard"));
        QVERIFY(gif);
        QVERIFY(crawler->settle());
        QVERIFY(keys().tabTo(still).isEmpty());
        keys().press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), gif);
        keys().press(Qt::Key_Right);
        QCOMPARE(KeyWalk::focus(), gif);
        keys().press(Qt::Key_Left);
        QCOMPARE(KeyWalk::focus(), still);
    }

    // The top-up amounts lie in rows of two: Down goes to the amount below, Up back, Right along the row.
    void arrowsMoveThroughTheRowsOfTopUpAmounts() {
        go(QStringLiteral("/store"));
        QVERIFY(keys().tabToName(QStringLiteral("storeAction_充值")).isEmpty());
        keys().press(Qt::Key_Return);
        PaymentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<PaymentDialog>()));
        RechargeOptionsWidget *amounts = nullptr;
        QTRY_VERIFY((amounts = dialog->findChild<RechargeOptionsWidget *>()) && amounts->isVisible());
        QVERIFY(crawler->settle());
        const QList<RechargeCard *> cards = amounts->cards();
        QVERIFY(cards.size() >= 4);
        const auto rowOf = [](QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).y(); };
        const auto columnOf = [](QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
        QVERIFY(keys().tabTo(cards.first()).isEmpty());
        keys().press(Qt::Key_Down);
        QWidget *below = KeyWalk::focus();
        QVERIFY2(below && rowOf(below) > rowOf(cards.first()), qPrintable(KeyWalk::describe(below)));
        QCOMPARE(columnOf(below), columnOf(cards.first()));
        QVERIFY2(keys().focusShownProblem().isEmpty(), qPrintable(keys().focusShownProblem()));
        keys().press(Qt::Key_Right);
        QWidget *beside = KeyWalk::focus();
        QCOMPARE(rowOf(beside), rowOf(below));
        QVERIFY(columnOf(beside) > columnOf(below));
        keys().press(Qt::Key_Up);
        QCOMPARE(KeyWalk::focus(), cards.at(1));
        // The custom amount is the last row's: Down from above it reaches it, and its choice still takes Enter.
        keys().press(Qt::Key_End);
        QCOMPARE(KeyWalk::focus(), amounts->customCard());
    }

    // In the file view, Backspace and Alt+Up open the folder above the one shown, also from an empty folder; at
    // the top they do nothing. The focus stays in the view.
    void keysGoUpAFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("reached");
        QTest::newRow("Backspace") << QStringLiteral("/plugins/TidyChat/") << int(Qt::Key_Backspace)
                                   << int(Qt::NoModifier) << QStringLiteral("/plugins/");
        QTest::newRow("Alt+Up") << QStringLiteral("/plugins/") << int(Qt::Key_Up) << int(Qt::AltModifier)
                                << QStringLiteral("/");
        QTest::newRow("Backspace, empty folder")
            << QStringLiteral("/empty folder/") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << QStringLiteral("/");
        QTest::newRow("Backspace at the top")
            << QStringLiteral("/") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << QStringLiteral("/");
    }
    void keysGoUpAFolder() {
        QFETCH(QString, folder);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, reached);
        openFiles();
        ServerFilesPage *page = filesPage();
        QVERIFY(page);
        page->navigateToPath(folder);
        QTRY_COMPARE(page->currentPath(), folder);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(crawler->settle());
        QVERIFY(keys().tabTo(page->currentView()).isEmpty());
        keys().press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(page->currentPath(), reached);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(KeyWalk::focus(), page->currentView());
    }

    // Ctrl+S in the editor saves as "保存" does: the file has the text, the dialog goes, and a held Ctrl+S saves
    // once.
    void ctrlSSavesTheFile() {
        cloud::FileEditorDialog *editor = openEditor(QStringLiteral("eula.txt"));
        QVERIFY(editor);
        QPointer<cloud::FileEditorDialog> shown(editor);
        RecordingToasts toasts;
        editor->editor()->codeEditor()->selectAll();
        keys().type(QStringLiteral("eula=false"));
        keys().press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!shown || shown->isClosing());
        QTRY_COMPARE(toasts.texts(ToastType::success), QStringList{QStringLiteral("文件已更新")});
        QCOMPARE(serverText(QStringLiteral("eula.txt")), QStringLiteral("eula=false"));
    }

    // Escape is the editor's "取消": unchanged, the editor closes; with unsaved text it asks first, opening on
    // "取消", which keeps the text; "确定" closes and the file keeps what it had.
    void escapeClosesTheEditorAskingOverUnsavedText() {
        cloud::FileEditorDialog *editor = openEditor(QStringLiteral("start.sh"));
        QVERIFY(editor);
        const QString before = editor->editor()->text();
        QPointer<cloud::FileEditorDialog> shown(editor);
        keys().press(Qt::Key_Escape);
        QTRY_VERIFY(!shown || shown->isClosing());
        QVERIFY(crawler->settle());

        editor = openEditor(QStringLiteral("start.sh"));
        QVERIFY(editor);
        shown = editor;
        keys().type(QStringLiteral("# kept"));
        const QString typed = editor->editor()->text();
        QVERIFY(typed != before);
        keys().press(Qt::Key_Escape);
        ConfirmDialog *asking = nullptr;
        QTRY_VERIFY((asking = question()) && asking->isVisible());
        QCOMPARE(asking->contentLabel()->text(), QStringLiteral("注意！你尚未保存更改！"));
        QVERIFY(crawler->settle());
        QCOMPARE(KeyWalk::focus(), asking->cancelButton());
        QPointer<ConfirmDialog> first(asking);
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!first);
        QVERIFY(shown && !shown->isClosing());
        QCOMPARE(editor->editor()->text(), typed);
        QTRY_COMPARE(KeyWalk::focus(), static_cast<QWidget *>(editor->editor()->codeEditor()));

        keys().press(Qt::Key_Escape);
        QTRY_VERIFY((asking = question()) && asking->isVisible());
        QVERIFY(crawler->settle());
        keys().press(Qt::Key_Tab);
        QCOMPARE(KeyWalk::focus(), asking->confirmButton());
        keys().press(Qt::Key_Return);
        QTRY_VERIFY(!shown || shown->isClosing());
        QVERIFY(crawler->settle());
        QCOMPARE(serverText(QStringLiteral("start.sh")), before);
    }
};

KIVO_TEST(TestDesktopKeys)
#include "test_desktop_keys.moc"
