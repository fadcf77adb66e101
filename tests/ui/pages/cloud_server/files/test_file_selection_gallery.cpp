#include "files_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/file_context_menus.h"
#include "cloud_server/server_manage/files/file_entries_view.h"
#include "cloud_server/server_manage/files/file_selection.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "style/app_style.h"
#include "test_helpers.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <QPointer>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The file manager's menus and its rubber band in the dark and light themes, under tests/gallery/.
class TestFileSelectionGallery : public QObject, FilesFixture {
    Q_OBJECT

    QPointer<ServerFilesPage> page;

    bool settled() const {
        for (auto *dialog : OverlayDialog::openDialogs(window->overlayHost()))
            if (dialog->isClosing() || !dialog->panel()->isVisible() || dialog->panel()->graphicsEffect() ||
                dialog->windowOpacity() < 1)
                return false;
        return true;
    }

    template <typename Build> void shoot(const QString &name, Build build) {
        const QString folder = buildPath("gallery");
        QVERIFY(QDir().mkpath(folder));
        for (ThemeType type : {ThemeType::dark, ThemeType::light}) {
            ThemeProvider::instance().setThemeType(type);
            AppStyle::applyTheme(ThemeProvider::instance().theme());
            page = new ServerFilesPage(fileServices(), "s1");
            show(page);
            QTRY_VERIFY(!page->isLoading());
            QTRY_VERIFY(!page->entryRect("/spawn-build.zip").isEmpty());
            // The pointer rests in an empty corner: no tooltip in the picture.
            QTest::mouseMove(page, page->rect().bottomRight() - QPoint(10, 40));
            build();
            QTRY_VERIFY(settled());
            const QString file = name + (type == ThemeType::light ? "_light.png" : "_dark.png");
            QVERIFY(window->grab().save(QDir(folder).filePath(file)));
            for (auto *dialog : OverlayDialog::openDialogs(window->overlayHost())) {
                dialog->setAnimationDurations(0, 0);
                dialog->close();
            }
            QTRY_VERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
            QTest::mouseRelease(page->currentView()->viewport(), Qt::LeftButton);
            delete page;
        }
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        AppStyle::applyTheme(ThemeProvider::instance().theme());
    }

    FileItem item(const QString &name) const {
        for (const FileItem &f : page->files())
            if (f.name == name)
                return f;
        return {};
    }

    QPoint globalCentre(const QString &path) const { return page->mapToGlobal(page->entryRect(path).center()); }

private slots:
    void init() {
        QVERIFY(startFixture());
        listings["/"] =
            QJsonArray{entry("logs", "dir"),      entry("plugins", "dir"),           entry("world", "dir"),
                       entry("eula.txt", "text"), entry("server-icon.png", "image"), entry("spawn-build.zip", "file"),
                       entry("start.sh", "sh")};
        serveListings();
    }
    void cleanup() {
        delete page;
        stopFixture();
    }

    void fileMenu() {
        shoot("files_archive_menu",
              [this] { page->menus()->showForEntry(item("spawn-build.zip"), globalCentre("/spawn-build.zip")); });
    }

    void severalMenu() {
        shoot("files_several_menu", [this] {
            page->setSelectedPaths({"/eula.txt", "/start.sh", "/world/"});
            page->menus()->showForEntry(item("start.sh"), globalCentre("/start.sh"));
        });
    }

    void rubberBand() {
        shoot("files_rubber_band", [this] {
            QWidget *viewport = page->currentView()->viewport();
            const QRect last = page->entryRect("/start.sh");
            const QPoint from = last.bottomRight() + QPoint(120, 160);
            QTest::mousePress(viewport, Qt::LeftButton, {}, viewport->mapFrom(page, from));
            QTest::mouseMove(viewport, viewport->mapFrom(page, page->entryRect("/world/").center()));
        });
    }
};

KIVO_TEST(TestFileSelectionGallery)
#include "test_file_selection_gallery.moc"
