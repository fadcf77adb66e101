#include "files_fixture.h"
#include "services/cloud_server/file_upload_service.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"
#include "cloud_server/server_manage/files/dialogs/option_card.h"
#include "cloud_server/server_manage/files/dialogs/upload_type_dialog.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/file_operations.h"
#include "cloud_server/server_manage/files/file_toolbar.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "dialogs/input_dialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The file operations on the real page in the main window, against the fake API server.
class TestFileOperations : public QObject, FilesFixture {
    Q_OBJECT

    QPointer<ServerFilesPage> page;
    std::unique_ptr<FileUploadService> uploads;

    // Uploads queue and then wait on an upload address that never comes.
    void holdUploads() {
        uploads = std::make_unique<FileUploadService>(*api, rows);
        provider->setUploadQueue(uploads.get());
        server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::silence());
    }
    QList<std::pair<QString, QString>> downloads;

    void open() {
        page = new ServerFilesPage(fileServices(), "s1");
        FileOperations::Pickers pickers;
        pickers.download = [this](const QString &name, const QString &url) { downloads.append({name, url}); };
        page->operations()->setPickers(pickers);
        show(page);
        QTRY_VERIFY(!page->isLoading());
    }

    FileItem item(const QString &name) const {
        for (const FileItem &f : page->files())
            if (f.name == name)
                return f;
        return {};
    }

    template <typename D> D *dialog() {
        D *found = nullptr;
        [&] { QTRY_VERIFY((found = window->overlayHost()->findChild<D *>()) != nullptr); }();
        return found;
    }

    static void write(const QString &path, const QByteArray &data) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QStringList queuedNames() const {
        QStringList out;
        for (const auto &row : rows.uploadingFiles())
            out << row.name;
        out.sort();
        return out;
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        rows.clear();
        downloads.clear();
        listings.clear();
        listingFailures.clear();
        QJsonObject picture = entry("server-icon.png", "image");
        listings["/"] =
            QJsonArray{entry("world", "dir"), entry("eula.txt", "text"), entry("MapPainter.jar", "file"), picture};
        listings["/world/"] = QJsonArray{entry("level.dat", "file")};
        serveListings();
        for (const char *path : {"/servers/files/renameFile", "/servers/files/createFolder",
                                 "/servers/files/deleteFile", "/servers/files/compress"})
            server->setHandler("POST", path, [](const RecordedRequest &) { return FakeReply::ok(); });
    }
    void cleanup() {
        delete page;
        if (uploads) {
            provider->setUploadQueue(nullptr);
            uploads.reset();
        }
        stopFixture();
    }

    void renameValidation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << ""
                               << "文件名不能为空";
        QTest::newRow("blanks only") << "   "
                                     << "文件名不能为空";
        QTest::newRow("slash") << "a/b"
                               << "文件名不能包含 / 或 \\";
        QTest::newRow("backslash") << "a\\b"
                                   << "文件名不能包含 / 或 \\";
        QTest::newRow("same, after trimming") << "  eula.txt "
                                              << "新文件名与原文件名相同";
        QTest::newRow("slash before same") << "eula/txt"
                                           << "文件名不能包含 / 或 \\";
        QTest::newRow("valid") << " rules.txt "
                               << "";
    }
    void renameValidation() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(FileOperations::renameError(text, "eula.txt").value_or(QString()), error);
    }

    void folderNameValidation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString forbidden = "文件夹名称不能包含以下字符: \\ / : * ? \" < > |";
        QTest::newRow("empty") << " "
                               << "文件夹名称不能为空";
        QTest::newRow("colon") << "a:b" << forbidden;
        QTest::newRow("pipe") << "a|b" << forbidden;
        QTest::newRow("dot") << "backups.old"
                             << "";
    }
    void folderNameValidation() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(FileOperations::folderNameError(text).value_or(QString()), error);
    }

    // Renaming a folder through its dialog drops the listings of the folder shown, the old and the new path.
    void folderRenameDropsCaches() {
        open();
        page->enterFolder(item("world"));
        QTRY_VERIFY(page->isCached("/world/") && !page->isRefreshing("/world/"));
        page->navigateBack();
        QTRY_VERIFY(!page->isRefreshing("/"));
        const int listedBefore = listingRequests("/");
        page->operations()->renameFile(item("world"), true);
        auto *input = dialog<InputDialog>();
        QCOMPARE(input->field()->text(), QStringLiteral("world"));
        input->field()->setText(" maps ");
        input->submit();
        QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"文件夹重命名成功"});
        const QJsonObject body = server->requests("/servers/files/renameFile").first().json().toObject();
        QCOMPARE(body["path"].toString(), QStringLiteral("/"));
        QCOMPARE(body["files"].toArray().first().toObject()["from"].toString(), QStringLiteral("world"));
        QCOMPARE(body["files"].toArray().first().toObject()["to"].toString(), QStringLiteral("maps"));
        QVERIFY(!page->isCached("/world/"));
        QVERIFY(!page->isCached("/maps/"));
        QTRY_VERIFY(listingRequests("/") > listedBefore);
        QTRY_VERIFY(!window->overlayHost()->findChild<InputDialog *>());
    }

    // A refused rename closes the dialog without a result and reports nothing more.
    void refusedRenameClosesDialog() {
        server->setHandler("POST", "/servers/files/renameFile",
                           [](const RecordedRequest &) { return FakeReply::fail(500, "不行"); });
        open();
        page->operations()->renameFile(item("eula.txt"), false);
        auto *input = dialog<InputDialog>();
        input->field()->setText("rules.txt");
        input->submit();
        QTRY_VERIFY(!window->overlayHost()->findChild<InputDialog *>());
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
    }

    // A new file never takes the name of an entry shown: saving it would wipe that file.
    void newFileRefusesAnExistingName() {
        open();
        page->operations()->createNewFile();
        auto *editor = dialog<FileEditor>();
        editor->nameField()->setText("eula.txt");
        editor->save();
        QCOMPARE(editor->nameError(), QStringLiteral("文件已存在"));
        QVERIFY(server->requests("/servers/files/saveFile").isEmpty());
    }

    void duplicateFailure() {
        server->setHandler("POST", "/servers/files/copy",
                           [](const RecordedRequest &) { return FakeReply::fail(500, "磁盘已满"); });
        open();
        page->operations()->copyFile(item("eula.txt"));
        QTRY_COMPARE(toasts->texts(ToastType::error), QStringList{"复制文件失败: 磁盘已满"});
        QCOMPARE(toasts->texts(ToastType::info).first(), QStringLiteral("正在复制文件..."));
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
    }

    void deletingFoldersDropsTheirCaches() {
        open();
        page->enterFolder(item("world"));
        QTRY_VERIFY(page->isCached("/world/") && !page->isRefreshing("/world/"));
        page->navigateBack();
        QTRY_VERIFY(!page->isRefreshing("/"));
        page->setSelectedPaths({"/world/", "/eula.txt"});
        page->operations()->deleteFile();
        auto *confirm = dialog<DeleteConfirmationDialog>();
        listings["/"] = QJsonArray{entry("MapPainter.jar", "file")};
        confirm->confirm();
        QTRY_VERIFY(!page->isCached("/world/"));
        // The reloaded listing no longer holds them: nothing stays selected.
        QTRY_COMPARE(page->files().size(), 1);
        QVERIFY(page->selectedPaths().isEmpty());
        const QJsonObject body = server->requests("/servers/files/deleteFile").first().json().toObject();
        QCOMPARE(body["path"].toString(), QStringLiteral("/"));
    }

    // Every entry of a crowded folder selected, then "删除" in the toolbar: the dialog opens listing the first
    // entries, scrolls to the last, and "取消" or "删除" ends it.
    void deleteTenThousand_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("delete") << true;
    }
    void deleteTenThousand() {
        QFETCH(bool, confirm);
        constexpr int kCount = 10000;
        QJsonArray crowded;
        for (int i = 0; i < kCount; ++i)
            crowded.append(entry(QStringLiteral("chunk-%1.txt").arg(i, 5, 10, QLatin1Char('0')), "text"));
        listings["/"] = crowded;
        open();
        QCOMPARE(page->files().size(), kCount);
        page->setFocus();
        QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(page->selectedPaths().size(), kCount);
        QTest::mouseClick(page->toolbar()->button("删除"), Qt::LeftButton);
        auto *confirmDialog = dialog<DeleteConfirmationDialog>();
        QPointer guard(confirmDialog);
        QTRY_VERIFY(confirmDialog->isVisible());
        QCOMPARE(confirmDialog->findChild<QLabel *>("deleteCount")->text(), QStringLiteral("共 10000 个文件/文件夹："));
        // Only the rows in sight are drawn: the dialog holds no widget per entry.
        QVERIFY(confirmDialog->findChildren<QWidget *>().size() < 200);
        QListView *list = confirmDialog->entryList();
        QVERIFY(list);
        const auto shownNames = [list] {
            QStringList names;
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                if (list->viewport()->rect().contains(list->visualRect(index)))
                    names << index.data().toString();
                else if (!names.isEmpty())
                    break;
            }
            return names;
        };
        QTRY_VERIFY(shownNames().size() >= 5);
        QCOMPARE(shownNames().first(), QStringLiteral("chunk-00000.txt"));
        // The list stops above the buttons.
        QVERIFY(list->viewport()->mapTo(window.get(), QPoint(0, list->viewport()->height())).y() <=
                confirmDialog->cancelButton()->mapTo(window.get(), QPoint(0, 0)).y());
        // The thumb dragged to the bottom.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_COMPARE(shownNames().isEmpty() ? QString() : shownNames().last(), QStringLiteral("chunk-09999.txt"));

        if (!confirm) {
            QTest::mouseClick(confirmDialog->cancelButton(), Qt::LeftButton);
            QTRY_VERIFY(!guard);
            QVERIFY(server->requests("/servers/files/deleteFile").isEmpty());
            QCOMPARE(page->selectedPaths().size(), kCount);
            return;
        }
        listings["/"] = QJsonArray{entry("MapPainter.jar", "file")};
        QTest::mouseClick(confirmDialog->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(!guard);
        const QJsonArray names =
            server->requests("/servers/files/deleteFile").first().json().toObject()["files"].toArray();
        QCOMPARE(names.size(), kCount);
        QCOMPARE(names.last().toString(), QStringLiteral("chunk-09999.txt"));
        QTRY_COMPARE(page->files().size(), 1);
    }

    void refusals_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("decompress a text")
            << "decompress"
            << "eula.txt" << int(ToastType::warning) << "只能解压 ZIP、RAR、7Z 或 TAR.GZ 文件";
        QTest::newRow("download a folder") << "download"
                                           << "world" << int(ToastType::info) << "文件夹不能下载";
        QTest::newRow("open a jar") << "open"
                                    << "MapPainter.jar" << int(ToastType::info) << "暂不支持打开此类型的文件";
        QTest::newRow("delete nothing") << "delete"
                                        << "" << int(ToastType::info) << "请先选择要删除的文件或文件夹";
        QTest::newRow("compress nothing") << "compress"
                                          << "" << int(ToastType::info) << "请先选择要压缩的文件或文件夹";
    }
    void refusals() {
        QFETCH(QString, action);
        QFETCH(QString, entry);
        QFETCH(int, type);
        QFETCH(QString, text);
        open();
        FileOperations *ops = page->operations();
        const FileItem target = item(entry);
        if (action == "decompress")
            ops->decompressFile(target);
        else if (action == "download")
            ops->downloadFile(target);
        else if (action == "open")
            ops->openFile(target);
        else if (action == "delete")
            ops->deleteFile();
        else
            ops->compressFiles();
        QCOMPARE(toasts->texts(ToastType(type)), QStringList{text});
        QVERIFY(server->requests("/servers/files/download").isEmpty());
        QVERIFY(!window->overlayHost()->findChild<OverlayDialog *>());
    }

    void downloadLink_data() {
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");
        QTest::newRow("link") << true << "http://127.0.0.1:1/f"
                              << "";
        QTest::newRow("empty link") << true << ""
                                    << "获取下载链接失败";
        QTest::newRow("no body") << false << ""
                                 << "获取下载链接失败: ";
    }
    void downloadLink() {
        QFETCH(bool, hasBody);
        QFETCH(QString, link);
        QFETCH(QString, error);
        server->setHandler("GET", "/servers/files/download", [hasBody, link](const RecordedRequest &) {
            return hasBody ? FakeReply::ok(QJsonValue(link)) : FakeReply::ok();
        });
        open();
        page->operations()->downloadFile(item("eula.txt"));
        QTRY_COMPARE(server->requests("/servers/files/download").size(), 1);
        if (error.isEmpty()) {
            QTRY_COMPARE(downloads.size(), 1);
            QCOMPARE(downloads.first().first, QStringLiteral("eula.txt"));
            return;
        }
        QTRY_COMPARE(toasts->texts(ToastType::error).size(), 1);
        QVERIFY(toasts->texts(ToastType::error).first().startsWith(error));
        QVERIFY(downloads.isEmpty());
    }

    void pictureWithoutUrlDoesNothing() {
        open();
        page->operations()->openFile(item("server-icon.png"));
        QVERIFY(toasts->toasts.isEmpty());
        QVERIFY(!window->overlayHost()->findChild<OverlayDialog *>());
    }

    // "上传文件": the type dialog, then the picker; the picked files are queued for the folder shown.
    void uploadThroughTheDialogs_data() {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("files") << false;
        QTest::newRow("folder") << true;
    }
    void uploadThroughTheDialogs() {
        QFETCH(bool, asFolder);
        QTemporaryDir local;
        write(local.filePath("one.txt"), "1");
        write(local.filePath("two.txt"), "22");
        holdUploads();
        open();
        FileOperations::Pickers pickers;
        pickers.files = [&] { return QStringList{local.filePath("one.txt"), local.filePath("two.txt")}; };
        pickers.folder = [&] { return local.path(); };
        page->operations()->setPickers(pickers);
        page->operations()->uploadFile();
        auto *type = dialog<UploadTypeDialog>();
        QTest::mouseClick(asFolder ? type->folderCard() : type->filesCard(), Qt::LeftButton);
        QTRY_COMPARE(queuedNames(), (QStringList{"one.txt", "two.txt"}));
    }

    // A folder upload keeps sub-folders in the names and follows links: to a file, to a folder beside or outside
    // the chosen one. A link back up the walk is left out without losing what was walked; a dangling one holds
    // nothing.
    void folderUpload() {
        constexpr int kMany = 600;
        QTemporaryDir outside;
        write(outside.filePath("secret.txt"), "x");
        QTemporaryDir chosen;
        write(chosen.filePath("a.txt"), "a");
        write(chosen.filePath("sub/b.txt"), "bb");
        QStringList expected{"a.txt", "sub/b.txt", "linked.txt", "linked-folder/secret.txt", "sibling/b.txt"};
        for (int i = 0; i < kMany; ++i) {
            const QString name = QStringLiteral("many/f%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            write(chosen.filePath(name), "m");
            expected << name;
        }
        expected.sort();
        QVERIFY(QFile::link(outside.filePath("secret.txt"), chosen.filePath("linked.txt")));
        QVERIFY(QFile::link(outside.path(), chosen.filePath("linked-folder")));
        QVERIFY(QFile::link(chosen.filePath("sub"), chosen.filePath("sibling")));
        QVERIFY(QFile::link(chosen.path(), chosen.filePath("sub/up")));
        QVERIFY(QFile::link(chosen.filePath("sub"), chosen.filePath("sub/here")));
        QVERIFY(QFile::link(chosen.filePath("gone.txt"), chosen.filePath("dangling.txt")));
        const auto files = FileOperations::getAllFilesFromFolder(chosen.path());
        QVERIFY(files.has_value());
        QStringList names;
        for (const LocalUploadFile &f : *files) {
            names << f.name;
            QCOMPARE(f.size, QFileInfo(f.path.value_or(QString())).size());
        }
        names.sort();
        QCOMPARE(names, expected);

        holdUploads();
        open();
        page->operations()->handleFolderSelected(chosen.path());
        QTRY_COMPARE(queuedNames(), expected);

        QTemporaryDir empty;
        page->operations()->handleFolderSelected(empty.path());
        QCOMPARE(toasts->texts(ToastType::info).filter("文件夹为空或未选择文件").size(), 1);
    }
};

KIVO_TEST(TestFileOperations)
#include "test_file_operations.moc"
