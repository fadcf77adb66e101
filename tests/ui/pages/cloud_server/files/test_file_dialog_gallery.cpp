#include "test_helpers.h"
#include "test_registry.h"
#include "ui/pages/cloud_server/server_manage_fixture.h"

#include "cloud_server/server_manage/files/dialogs/decompress_waiting_dialog.h"
#include "cloud_server/server_manage/files/dialogs/delete_confirmation_dialog.h"
#include "cloud_server/server_manage/files/dialogs/file_drop_overlay.h"
#include "cloud_server/server_manage/files/dialogs/ftp_info_dialog.h"
#include "cloud_server/server_manage/files/dialogs/option_card.h"
#include "cloud_server/server_manage/files/dialogs/upload_type_dialog.h"
#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/editor/file_editor_dialog.h"
#include "cloud_server/server_manage/files/preview/file_preview.h"
#include "controls/app_button.h"
#include "controls/icon_button.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The file manager's dialogs, the editor, the preview and the drop overlay in the dark and light themes, under
// tests/gallery/ of the build tree.
class TestFileDialogGallery : public QObject, ServerManageFixture {
    Q_OBJECT

    QWidget *page = nullptr;

    // Each theme builds the scene anew; `ready` holds once the scene shows what its picture is for, so a picture
    // never catches a list still empty or a state not yet reached.
    template <typename Build, typename Ready> void shoot(const QString &name, Build build, Ready ready) {
        const QString folder = buildPath("gallery");
        QVERIFY(QDir().mkpath(folder));
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            ThemeProvider::instance().setThemeType(type);
            AppStyle::applyTheme(ThemeProvider::instance().theme());
            page = new QWidget;
            page->setProperty("surface", QStringLiteral("page"));
            show(page);
            build();
            QTRY_VERIFY(ready());
            // The entry animations end before the picture.
            for (auto *dialog : OverlayDialog::openDialogs(window->overlayHost()))
                QTRY_VERIFY(!dialog->isClosing() && dialog->panel()->isVisible());
            QTRY_VERIFY(settled());
            const QString file = name + (type == ThemeType::light ? "_light.png" : "_dark.png");
            QVERIFY(window->grab().save(QDir(folder).filePath(file)));
            for (auto *dialog : OverlayDialog::openDialogs(window->overlayHost())) {
                dialog->setAnimationDurations(0, 0);
                dialog->close();
            }
            QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
        }
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }
    // Every open dialog has finished growing in.
    bool settled() const {
        for (auto *dialog : OverlayDialog::openDialogs(window->overlayHost()))
            if (dialog->panel()->graphicsEffect() || dialog->windowOpacity() < 1)
                return false;
        return true;
    }
    static QByteArray picture() {
        QImage image(480, 320, QImage::Format_ARGB32);
        QPainter p(&image);
        for (int y = 0; y < 320; y += 40)
            for (int x = 0; x < 480; x += 40)
                p.fillRect(x, y, 40, 40, ((x + y) / 40) % 2 ? QColor(0x4c, 0xaf, 0x50) : QColor(0x79, 0x55, 0x48));
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    template <typename D> D *top() const { return window->overlayHost()->findChild<D *>(); }
    // The open delete dialog lists this many entries.
    bool listed(int count) const {
        auto *dialog = top<DeleteConfirmationDialog>();
        return dialog && dialog->entryList()->model()->rowCount() == count;
    }

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() { stopFixture(); }

    void deleteDialog() {
        shoot(
            "files_delete",
            [this] {
                (new DeleteConfirmationDialog(page, *api, "s1", "/world/",
                                              {{"region", true},
                                               {"level.dat", false},
                                               {"session.lock", false},
                                               {"a-very-long-file-name-of-an-old-backup-2026-12-14.tar.gz", false}},
                                              {}))
                    ->open();
            },
            // Every entry listed, the delete button ready.
            [this] { return listed(4) && top<DeleteConfirmationDialog>()->deleteButton()->isEnabled(); });
    }

    // More entries than the list's height: it scrolls.
    void deleteDialogMany() {
        shoot(
            "files_delete_many",
            [this] {
                QList<DeleteEntry> many;
                for (int i = 0; i < 200; ++i)
                    many.append(
                        {QStringLiteral("chunk-%1-of-a-long-generated-world-file-name.dat").arg(i), i % 7 == 0});
                (new DeleteConfirmationDialog(page, *api, "s1", "/world/", many, {}))->open();
            },
            [this] {
                return listed(200) && top<DeleteConfirmationDialog>()->entryList()->verticalScrollBar()->maximum() > 0;
            });
    }

    void deleteDialogFailed() {
        server->setReply("POST", "/servers/files/deleteFile", FakeReply::fail(500, "文件正在被占用"));
        shoot(
            "files_delete_error",
            [this] {
                auto *dialog = new DeleteConfirmationDialog(page, *api, "s1", "/", {{"eula.txt", false}}, {});
                dialog->open();
                dialog->confirm();
            },
            [this] {
                return top<DeleteConfirmationDialog>() && !top<DeleteConfirmationDialog>()->errorText().isEmpty();
            });
    }

    void decompressDialog_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome"); // 0 running, 1 done, 2 failed
        QTest::newRow("running") << "files_decompress_running" << 0;
        QTest::newRow("done") << "files_decompress_done" << 1;
        QTest::newRow("failed") << "files_decompress_failed" << 2;
    }
    void decompressDialog() {
        QFETCH(QString, name);
        QFETCH(int, outcome);
        server->setReply("POST", "/servers/files/decompress",
                         outcome == 0   ? FakeReply::silence()
                         : outcome == 1 ? FakeReply::ok()
                                        : FakeReply::fail(400, "压缩包已损坏或格式不受支持"));
        shoot(
            name, [this] { (new DecompressWaitingDialog(page, *api, "s1", "/", "spawn-build.zip", {}))->open(); },
            [this, outcome] {
                auto *dialog = top<DecompressWaitingDialog>();
                return dialog && int(dialog->state()) == outcome;
            });
    }

    void sftpDialog() {
        auto record = makeServer("s1");
        record->allocation.ipAlias = QStringLiteral("127.0.0.7");
        record->allocation.port = 2022;
        record->sftpUsername = QStringLiteral("maple.3f2a");
        shoot(
            "files_sftp", [&] { (new FtpInfoDialog(page, *record, services()))->open(); },
            // The address and the user name of the server, each with its copy button.
            [this] {
                auto *dialog = top<FtpInfoDialog>();
                return dialog && dialog->addressText().contains("127.0.0.7") && dialog->userName() == "maple.3f2a" &&
                       dialog->copyAddressButton()->isVisible() && dialog->copyUserButton()->isVisible();
            });
    }

    void uploadTypeDialog() {
        shoot(
            "files_upload_type",
            [this] {
                auto *dialog = new UploadTypeDialog(page);
                dialog->open();
                // The first choice under the pointer, to show the hover look.
                QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
                QCoreApplication::sendEvent(dialog->filesCard(), &enter);
            },
            [this] { return top<UploadTypeDialog>() && top<UploadTypeDialog>()->filesCard()->hoverProgress() >= 1; });
    }

    void dropOverlay() {
        shoot(
            "files_drop_overlay",
            [this] {
                auto *overlay = new FileDropOverlay(page);
                overlay->setCurrentPath("/plugins/TidyChat/");
                overlay->setOverlayVisible(true);
            },
            // The wash over the whole page, with its panel inside.
            [this] {
                auto *overlay = page->findChild<FileDropOverlay *>();
                return overlay && overlay->isVisible() && overlay->geometry() == page->rect() &&
                       QRectF(overlay->rect()).contains(overlay->panelRect());
            });
    }

    void editorJson() {
        server->setReply(
            "GET", "/servers/files/previewFile",
            FakeReply::ok(QStringLiteral("{\n  \"name\": \"Pinecone\",\n  \"level\": 4,\n  \"bypassesPlayerLimit\": "
                                         "false,\n  \"tags\": [\"builder\", \"ops\"]\n}\n")));
        shoot(
            "files_editor_json",
            [this] {
                FileEditorRequest request;
                request.path = "/ops.json";
                request.fileName = "ops.json";
                request.serverId = "s1";
                FileEditor::show(page, *api, toaster, request);
            },
            [this] { return top<FileEditorDialog>() && !top<FileEditorDialog>()->isLoading(); });
    }

    void editorCreatingWithNameError() {
        shoot(
            "files_editor_new",
            [this] {
                FileEditorRequest request;
                request.path = "/config/";
                request.isEdit = false;
                request.serverId = "s1";
                request.existingNames = {"server.properties"};
                auto *dialog = FileEditor::show(page, *api, toaster, request);
                dialog->editor()->nameField()->setText("server.properties");
                dialog->editor()->setText("motd=Welcome to Maple Hollow\nmax-players=20\n");
                dialog->editor()->save();
            },
            [this] { return top<FileEditorDialog>() && !top<FileEditorDialog>()->editor()->nameError().isEmpty(); });
    }

    void picturePreview() {
        server->setReply("GET", "/files/s1/server-icon.png", FakeReply::raw(picture(), 200, "image/png"));
        shoot(
            "files_preview_picture",
            [this] {
                images->clearCache();
                FilePreview::show(page, *images, "server-icon.png", FileType::image,
                                  server->origin() + "/files/s1/server-icon.png");
            },
            [this] { return top<FilePreview>() && top<FilePreview>()->view() == FilePreview::View::picture; });
    }

    void videoPreview() {
        shoot(
            "files_preview_video",
            [this] {
                FilePreview::show(page, *images, "intro.mp4", FileType::video,
                                  server->origin() + "/files/s1/intro.mp4");
            },
            // The video's view, not the loading one.
            [this] { return top<FilePreview>() && top<FilePreview>()->view() == FilePreview::View::video; });
    }
};

KIVO_TEST(TestFileDialogGallery)
#include "test_file_dialog_gallery.moc"
