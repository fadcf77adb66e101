#include "files_fixture.h"
#include "generous_waits.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/file_breadcrumb.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <QPointer>

using namespace kivo;
using namespace kivo::test;

// The file manager in the dark and light themes, under tests/gallery/ of the build tree.
class TestFilesGallery : public QObject, FilesFixture {
    Q_OBJECT

    QPointer<ServerFilesPage> page;

    template <typename Build> void shoot(const QString &name, Build build) {
        const QString folder = buildPath("gallery");
        QVERIFY(QDir().mkpath(folder));
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            ThemeProvider::instance().setThemeType(type);
            AppStyle::applyTheme(ThemeProvider::instance().theme());
            rows.clear();
            page = new ServerFilesPage(fileServices(), "s1");
            show(page);
            QTRY_VERIFY(!page->isLoading());
            // The pointer away from the bars, so no tooltip covers them.
            QTest::mouseMove(window.get(), QPoint(window->width() / 2, window->height() - 40));
            build();
            QCoreApplication::processEvents();
            const QString file = name + (type == ThemeType::light ? "_light.png" : "_dark.png");
            QVERIFY(window->grab().save(QDir(folder).filePath(file)));
            delete page;
        }
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        QJsonArray every{entry("world", "dir", 4096),
                         entry("empty folder", "dir", 4096),
                         entry("server-icon.png", "image", 2311),
                         entry("ops.json", "json", 64),
                         entry("config.yml", "yml", 120),
                         entry("server.properties", "properties", 812),
                         entry("greeting.js", "js", 58),
                         entry("start.sh", "sh", 61),
                         entry("read me & notes.txt", "text", 33),
                         entry("MapPainter-0.9.jar", "jar", 3072),
                         entry("theme song.ogg", "audio", 5120),
                         entry("trailer clip.mp4", "video", 6291456),
                         entry("spawn-build.zip", "file", 1536),
                         entry("old backups.rar", "file", 4096),
                         entry("texture pack.7z", "file", 4096),
                         entry("mods & tweaks.tar.gz", "file", 3072),
                         entry("a rather long world backup name that needs two lines.dat", "file", 1073741824),
                         entry("mystery.dat", "file", 512)};
        listings["/"] = every;
        listings["/world/"] = QJsonArray{entry("region", "dir")};
        listings["/world/region/"] = QJsonArray{entry("r.0.0.region", "file", 8192)};
        listings["/empty folder/"] = QJsonArray{};
        serveListings();
    }
    void cleanup() {
        delete page;
        stopFixture();
    }

    void gridOfEveryKind() {
        shoot("files_grid", [this] { page->setSelectedPaths({"/ops.json"}); });
    }

    void listOfEveryKind() {
        shoot("files_list", [this] {
            page->toggleViewMode();
            page->setSelectedPaths({"/world/", "/greeting.js"});
        });
    }

    void emptyFolder() {
        shoot("files_empty", [this] {
            page->navigateToPath("/empty folder/");
            QTRY_VERIFY(!page->isLoading());
        });
    }

    void uploadList() {
        shoot("files_upload_list", [this] {
            rows.append(
                {"s1\n/a", "world-backup-2026.zip", 0.42, 44040192, 104857600, 3355443, UploadTaskStatus::uploading});
            rows.append({"s1\n/b", "mods & tweaks.tar.gz", 0.3, 921, 3072, 0, UploadTaskStatus::failed});
            rows.append({"s1\n/c", "server.properties", 1.0, 812, 812, 40600, UploadTaskStatus::completed});
            page->showUploadList();
            QCoreApplication::processEvents();
        });
    }

    void pathBarHovered() {
        shoot("files_path_bar", [this] {
            page->navigateToPath("/world/region/");
            QTRY_VERIFY(!page->isLoading());
            HoverableBreadcrumbSegment *segment = page->breadcrumb()->segments()[1];
            QTest::mouseMove(segment, segment->rect().center());
            QTRY_VERIFY(segment->isHovered());
        });
    }

    // Long folder names in a narrow window: the path bar scrolled to the folder shown.
    void pathBarNarrow() {
        QString path = "/";
        for (int i = 0; i < 4; ++i)
            path += QStringLiteral("a-rather-long-folder-name-from-a-modpack-%1/").arg(i);
        window->resize(760, window->height());
        shoot("files_path_bar_narrow", [this, path] {
            page->navigateToPath(path);
            QTRY_VERIFY(!page->isLoading());
        });
    }
};

KIVO_TEST(TestFilesGallery)
#include "test_files_gallery.moc"
