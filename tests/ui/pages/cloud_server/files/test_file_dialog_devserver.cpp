#include "recording_fakes.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/cloud/servers_api.h"
#include "cloud_server/server_manage/files/dialogs/decompress_waiting_dialog.h"
#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"
#include "controls/app_button.h"
#include "controls/text_button.h"
#include "utils/start_detached.h"

#include <QLineEdit>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The file dialogs and the editor in the whole client against the development server's file tree of a demo
// server, as a member uses them.
class TestFileDialogDevServer : public QObject {
    Q_OBJECT

    DevServerWindow ui;
    std::unique_ptr<RecordingToasts> toasts;
    const QString serverId = QStringLiteral("cs-1001");

    QStringList names(const QString &folder) {
        QStringList out;
        for (const ServerFile &file : await(ServersApi(ui.app.core->api).getFilesList(serverId, folder)))
            out.append(file.basename);
        return out;
    }
    QString content(const QString &file) { return await(ServersApi(ui.app.core->api).previewFile(serverId, file)); }
    QWidget *page() const { return ui.router->rootWidget(); }
    template <typename D> D *shown() {
        D *dialog = nullptr;
        [&] {
            QTRY_VERIFY((dialog = ui.window->overlayHost()->findChild<D *>()) && dialog->isVisible() &&
                        !dialog->isClosing());
        }();
        return dialog;
    }
    void waitClosed() { QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty()); }
    FileEditorDialog *openEditor(FileEditorRequest request, int *saved) {
        request.serverId = serverId;
        request.onSaved = [saved] { ++*saved; };
        FileEditor::show(page(), ui.app.core->api, ui.app.services->toaster, std::move(request));
        return shown<FileEditorDialog>();
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        QVERIFY(QTest::qWaitForWindowExposed(ui.window.get()));
        toasts = std::make_unique<RecordingToasts>();
    }
    void cleanupTestCase() {
        toasts.reset();
        ui.stop();
    }

    void createEditAndRefuseATakenName() {
        int saved = 0;
        FileEditorRequest creating;
        creating.path = "/plugins/";
        creating.isEdit = false;
        creating.existingNames = names("/plugins/");
        auto *dialog = openEditor(creating, &saved);
        QTest::keyClicks(dialog->editor()->nameField(), "welcome.yml");
        QCOMPARE(dialog->editor()->grammar(), CodeGrammar::yaml);
        dialog->editor()->setText("greeting: \"hello\"\nlines: 3\n");
        QTest::mouseClick(dialog->editor()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(saved, 1);
        waitClosed();
        QVERIFY(names("/plugins/").contains("welcome.yml"));

        // The same name again is refused before anything is sent, and the file keeps its text.
        creating.existingNames = names("/plugins/");
        dialog = openEditor(creating, &saved);
        QTest::keyClicks(dialog->editor()->nameField(), "welcome.yml");
        QTest::mouseClick(dialog->editor()->saveButton(), Qt::LeftButton);
        QCOMPARE(dialog->editor()->nameError(), QStringLiteral("文件已存在"));
        QVERIFY(ui.shoot("files_devserver_editor_taken_name"));
        QTest::mouseClick(dialog->editor()->cancelButton(), Qt::LeftButton);
        waitClosed();
        QCOMPARE(content("/plugins/welcome.yml"), QStringLiteral("greeting: \"hello\"\nlines: 3\n"));

        FileEditorRequest editing;
        editing.path = "/plugins/welcome.yml";
        editing.fileName = "welcome.yml";
        dialog = openEditor(editing, &saved);
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->editor()->text(), QStringLiteral("greeting: \"hello\"\nlines: 3\n"));
        QVERIFY(ui.shoot("files_devserver_editor_yaml"));
        dialog->editor()->setText("greeting: \"welcome back\"\n");
        QTest::mouseClick(dialog->editor()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(saved, 2);
        waitClosed();
        QCOMPARE(content("/plugins/welcome.yml"), QStringLiteral("greeting: \"welcome back\"\n"));
    }

    // The demo's empty file comes without a body; it opens empty and saves empty.
    void emptyFileOpensAndSavesEmpty() {
        int saved = 0;
        FileEditorRequest editing;
        editing.path = "/notes.txt";
        editing.fileName = "notes.txt";
        auto *dialog = openEditor(editing, &saved);
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->error(), QString());
        QCOMPARE(dialog->editor()->text(), QString());
        QTest::mouseClick(dialog->editor()->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(saved, 1);
        waitClosed();
        QCOMPARE(content("/notes.txt"), QString());
    }

    void decompressionWaitsThenReports_data() {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("damaged") << "damaged-backup.zip" << false;
        QTest::newRow("the spawn build") << "spawn-build.zip" << true;
    }
    void decompressionWaitsThenReports() {
        QFETCH(QString, archive);
        QFETCH(bool, succeeds);
        int completed = 0;
        startDetached(DecompressWaitingDialog::show(
            page(), &ui.app.core->api, "/", archive, [&] { ++completed; }, serverId));
        auto *dialog = shown<DecompressWaitingDialog>();
        QCOMPARE(dialog->state(), DecompressWaitingDialog::State::running);
        QVERIFY(!dialog->actionButton());
        if (succeeds)
            QVERIFY(ui.shoot("files_devserver_decompressing"));
        QTRY_VERIFY(dialog->state() != DecompressWaitingDialog::State::running);
        QCOMPARE(dialog->state(),
                 succeeds ? DecompressWaitingDialog::State::done : DecompressWaitingDialog::State::failed);
        if (!succeeds)
            QCOMPARE(dialog->detail(), QStringLiteral("压缩包已损坏或格式不受支持"));
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        waitClosed();
        QCOMPARE(completed, succeeds ? 1 : 0);
        QCOMPARE(names("/").contains("spawn-build"), succeeds);
    }

    void deleteASelection() {
        int deleted = 0;
        startDetached(DeleteConfirmationDialog::show(page(), &ui.app.core->api, serverId, "/",
                                                     {{"spawn-build", true}, {"damaged-backup.zip", false}},
                                                     [&] { ++deleted; }));
        auto *dialog = shown<DeleteConfirmationDialog>();
        QVERIFY(ui.shoot("files_devserver_delete"));
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(deleted, 1);
        waitClosed();
        const QStringList left = names("/");
        QVERIFY(!left.contains("spawn-build"));
        QVERIFY(!left.contains("damaged-backup.zip"));
        QVERIFY(left.contains("spawn-build.zip"));
    }
};

KIVO_TEST(TestFileDialogDevServer)
#include "test_file_dialog_devserver.moc"
