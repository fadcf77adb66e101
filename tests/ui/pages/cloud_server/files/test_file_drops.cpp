#include "files_fixture.h"
#include "services/cloud_server/file_upload_service.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/dialogs/file_drop_overlay.h"
#include "cloud_server/server_manage/files/file_breadcrumb.h"
#include "cloud_server/server_manage/files/file_drag_data.h"
#include "cloud_server/server_manage/files/file_drop_handler.h"
#include "cloud_server/server_manage/files/file_entries_view.h"
#include "cloud_server/server_manage/files/hoverable_breadcrumb_segment.h"
#include "cloud_server/server_manage/files/server_files_page.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// Moving entries by dropping them, and files dropped in from outside the window, on the real page.
class TestFileDrops : public QObject, FilesFixture {
    Q_OBJECT

    QPointer<ServerFilesPage> page;
    std::unique_ptr<FileUploadService> uploads;

    // Uploads queue and then wait on an upload address that never comes.
    void holdUploads() {
        uploads = std::make_unique<FileUploadService>(*api, rows);
        provider->setUploadQueue(uploads.get());
        server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::silence());
    }

    void open() {
        page = new ServerFilesPage(fileServices(), "s1");
        show(page);
        QTRY_VERIFY(!page->isLoading());
    }

    void goTo(const QString &path) {
        page->navigateToPath(path);
        QTRY_VERIFY(!page->isLoading() && !page->isRefreshing(path));
    }

    FileItem item(const QString &name) const {
        for (const FileItem &f : page->files())
            if (f.name == name)
                return f;
        return {};
    }

    // Enter and drop of `data` at a point of `target`, as the platform delivers them.
    static bool drop(QWidget *target, const QPoint &at, QMimeData *data) {
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    QJsonArray moves() const {
        const auto sent = server->requests("/servers/files/renameFile");
        return sent.isEmpty() ? QJsonArray() : sent.last().json().toObject()["files"].toArray();
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        rows.clear();
        listings.clear();
        listings["/"] = QJsonArray{entry("a", "dir"), entry("top.txt", "text")};
        listings["/a/"] = QJsonArray{entry("b", "dir")};
        listings["/a/b/"] = QJsonArray{entry("old", "dir"), entry("x.txt", "text"), entry("y.txt", "text")};
        serveListings();
        server->setHandler("POST", "/servers/files/renameFile",
                           [](const RecordedRequest &) { return FakeReply::ok(); });
    }
    void cleanup() {
        delete page;
        if (uploads) {
            provider->setUploadQueue(nullptr);
            uploads.reset();
        }
        stopFixture();
    }

    void absolutePaths_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result");
        QTest::newRow("absolute") << "/a/b/"
                                  << "/c/"
                                  << "/c/";
        QTest::newRow("one up") << "/a/b/"
                                << "../"
                                << "/a/";
        QTest::newRow("to the root") << "/a/b/"
                                     << "../../"
                                     << "/";
        QTest::newRow("past the root") << "/a/"
                                       << "../../../"
                                       << "/";
        QTest::newRow("dot and name") << "/a/"
                                      << "./c"
                                      << "/a/c/";
    }
    void absolutePaths() {
        QFETCH(QString, base);
        QFETCH(QString, target);
        QFETCH(QString, result);
        QCOMPARE(FileDropHandler::getAbsolutePath(base, target), result);
    }

    // From /a/b/ onto the root segment: "../../" targets and the listings of /a/b/, /a/ and / are dropped.
    void dropOnPathSegments() {
        open();
        goTo("/a/");
        goTo("/a/b/");
        page->setSelectedPaths({"/a/b/x.txt", "/a/b/y.txt"});
        const QList<FileItem> dragged{item("x.txt"), item("y.txt")};
        const auto segments = page->breadcrumb()->segments();
        QCOMPARE(segments.size(), 3);
        // The segment of the folder shown moves nothing.
        drop(segments.last(), segments.last()->rect().center(), FileDragData::create(dragged, {}));
        QVERIFY(server->requests("/servers/files/renameFile").isEmpty());
        QVERIFY(drop(segments.first(), segments.first()->rect().center(), FileDragData::create(dragged, {})));
        QTRY_COMPARE(moves().size(), 2);
        QCOMPARE(moves()[0].toObject()["to"].toString(), QStringLiteral("../../x.txt"));
        QCOMPARE(server->requests("/servers/files/renameFile").last().json().toObject()["path"].toString(),
                 QStringLiteral("/a/b/"));
        QTRY_COMPARE(page->files().size(), 1);
        QVERIFY(page->selectedPaths().isEmpty());
        for (const char *folder : {"/a/b/", "/a/", "/"})
            QVERIFY2(!page->isCached(folder), folder);
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
    }

    void dropOnFolderEntry() {
        open();
        goTo("/a/b/");
        page->setSelectedPaths({"/a/b/x.txt"});
        QWidget *viewport = page->currentView()->viewport();
        const QPoint onFolder = viewport->mapFrom(page, page->entryRect("/a/b/old/").center());
        // A drag that comes in off every folder is still taken, so its moves reach the folders.
        std::unique_ptr<QMimeData> data(FileDragData::create({item("x.txt")}, {}));
        QDragEnterEvent enter(viewport->rect().bottomRight() - QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QVERIFY(drop(viewport, onFolder, FileDragData::create({item("x.txt")}, {})));
        QTRY_COMPARE(toasts->texts(ToastType::success), QStringList{"移动文件夹成功"});
        QCOMPARE(moves()[0].toObject()["from"].toString(), QStringLiteral("x.txt"));
        QCOMPARE(moves()[0].toObject()["to"].toString(), QStringLiteral("/a/b/old/x.txt"));
        QVERIFY(!item("y.txt").path.isEmpty());
        QVERIFY(item("x.txt").path.isEmpty());
        QVERIFY(page->selectedPaths().isEmpty());
    }

    void failedMoveKeepsEntries() {
        server->setHandler("POST", "/servers/files/renameFile",
                           [](const RecordedRequest &) { return FakeReply::fail(500, "不行"); });
        open();
        goTo("/a/b/");
        page->setSelectedPaths({"/a/b/x.txt"});
        page->drops()->dropOnFolder({item("x.txt")}, item("old"));
        QTRY_VERIFY(!toasts->texts(ToastType::error).isEmpty());
        QCOMPARE(page->files().size(), 3);
        QCOMPARE(page->selectedPaths().size(), 1);
    }

    // The client's own drags never raise the overlay; outside files do, until they leave.
    void overlayOnlyForOutsideDrags() {
        open();
        QWidget *viewport = page->currentView()->viewport();
        const QPoint at = viewport->rect().center();
        std::unique_ptr<QMimeData> own(FileDragData::create({item("top.txt")}, {}));
        QDragEnterEvent ownEnter(at, Qt::CopyAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &ownEnter);
        QVERIFY(!page->drops()->overlay()->isVisible());
        QMimeData outside;
        outside.setUrls({QUrl::fromLocalFile(QDir::tempPath() + "/whatever.txt")});
        QDragEnterEvent enter(at, Qt::CopyAction, &outside, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QVERIFY(page->drops()->overlay()->isVisible());
        QCOMPARE(page->drops()->overlay()->currentPath(), QStringLiteral("/"));
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        QVERIFY(!page->drops()->overlay()->isVisible());
    }

    // Two files and a folder dropped from outside: the two files are queued for the folder shown.
    void outsideDropQueuesFiles() {
        QTemporaryDir local;
        for (const char *name : {"one.txt", "two.txt"}) {
            QFile file(local.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("data");
        }
        QVERIFY(QDir(local.path()).mkpath("folder"));
        holdUploads();
        open();
        goTo("/a/");
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(local.filePath("one.txt")), QUrl::fromLocalFile(local.filePath("folder")),
                       QUrl::fromLocalFile(local.filePath("two.txt")),
                       QUrl::fromLocalFile(local.filePath("missing.txt"))});
        QWidget *viewport = page->currentView()->viewport();
        QVERIFY(drop(viewport, viewport->rect().center(), data));
        delete data;
        QVERIFY(!page->drops()->overlay()->isVisible());
        QStringList names;
        [&] { QTRY_COMPARE(rows.uploadingFiles().size(), 2); }();
        for (const auto &row : rows.uploadingFiles())
            names << row.name;
        QCOMPARE(names, (QStringList{"one.txt", "two.txt"}));
    }
};

KIVO_TEST(TestFileDrops)
#include "test_file_drops.moc"
