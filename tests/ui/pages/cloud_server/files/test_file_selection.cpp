#include "files_fixture.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/file_context_menus.h"
#include "cloud_server/server_manage/files/file_entries_view.h"
#include "cloud_server/server_manage/files/file_grid_view.h"
#include "cloud_server/server_manage/files/file_list_view.h"
#include "cloud_server/server_manage/files/file_selection.h"
#include "cloud_server/server_manage/files/selection_rectangle_painter.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "popups/context_menu_entry.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// Picking entries and the context menus, on the real page in the main window.
class TestFileSelection : public QObject, FilesFixture {
    Q_OBJECT

    QPointer<QWidget> screen;
    QPointer<ServerFilesPage> page;
    ManualClickTimer *clicks[2] = {nullptr, nullptr};

    // The page, optionally behind a side column `side` pixels wide.
    void open(int side = 0, const QString &shown = "/eula.txt") {
        screen = new QWidget;
        auto *row = new QHBoxLayout(screen);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (side > 0) {
            auto *column = new QWidget(screen);
            column->setFixedWidth(side);
            row->addWidget(column);
        }
        page = new ServerFilesPage(fileServices(), "s1", screen);
        row->addWidget(page, 1);
        clicks[0] = new ManualClickTimer;
        clicks[1] = new ManualClickTimer;
        page->gridView()->setClickTimer(clicks[0]);
        page->listView()->setClickTimer(clicks[1]);
        show(screen);
        QTRY_VERIFY(!page->isLoading());
        QTRY_VERIFY(!page->entryRect(shown).isEmpty());
        // The member acts once the grid has its final width: with the scroll bar when the entries overflow (it
        // shows a pass after the range is set, and the columns are laid out again then).
        const QScrollBar *bar = page->currentView()->verticalScrollBar();
        QTRY_COMPARE(bar->isVisible(), bar->maximum() > 0);
    }

    QWidget *viewport() const { return page->currentView()->viewport(); }

    QPoint centreOf(const QString &path) const { return viewport()->mapFrom(page, page->entryRect(path).center()); }

    void click(const QString &path, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(viewport(), button, modifiers, centreOf(path));
    }

    // A drag from `from` to `to` (page coordinates), delivered through the window as the user's mouse is.
    void band(const QPoint &from, const QPoint &to) {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, viewport()->mapFrom(page, from));
        QVERIFY(page->selector()->isSelecting());
        QTest::mouseMove(viewport(), viewport()->mapFrom(page, to));
    }

    void release(const QPoint &at) {
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, viewport()->mapFrom(page, at));
    }

    QStringList menuTexts() const {
        QStringList out;
        CustomContextMenu *menu = page->menus()->openMenu();
        if (!menu)
            return out;
        for (auto *entry : menu->findChildren<ContextMenuEntry *>())
            out << entry->text();
        return out;
    }

    using Paths = QSet<QString>;

private slots:
    void init() {
        QVERIFY(startFixture());
        rows.clear();
        listings.clear();
        listings["/"] = QJsonArray{entry("world", "dir"), entry("logs", "dir"), entry("eula.txt", "text"),
                                   entry("notes.txt", "text")};
        serveListings();
    }
    void cleanup() {
        delete screen;
        stopFixture();
    }

    // Control is read from each click: a Control key pressed and never released elsewhere changes nothing.
    void clicksAndControl() {
        open();
        click("/eula.txt");
        click("/notes.txt", Qt::ControlModifier);
        QCOMPARE(page->selectedPaths(), (Paths{"/eula.txt", "/notes.txt"}));
        click("/eula.txt", Qt::ControlModifier); // already selected: stays
        QCOMPARE(page->selectedPaths(), (Paths{"/eula.txt", "/notes.txt"}));
        QTest::keyPress(page, Qt::Key_Control);
        click("/notes.txt");
        QCOMPARE(page->selectedPaths(), Paths{"/notes.txt"});
    }

    void selectAll() {
        open();
        click("/eula.txt");
        QTest::keyClick(viewport(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(page->selectedPaths(), (Paths{"/world/", "/logs/", "/eula.txt", "/notes.txt"}));
        page->setSelectedPaths({});
        QTest::keyClick(viewport(), Qt::Key_A);
        QVERIFY(page->selectedPaths().isEmpty());
    }

    void rightClicks() {
        open();
        click("/eula.txt");
        click("/notes.txt", Qt::ControlModifier);
        click("/notes.txt", {}, Qt::RightButton);
        QTRY_COMPARE(menuTexts(), (QStringList{"压缩", "删除"}));
        QCOMPARE(page->selectedPaths(), (Paths{"/eula.txt", "/notes.txt"}));
        page->menus()->openMenu()->close();
        QTRY_VERIFY(!page->menus()->openMenu());
        click("/world/", {}, Qt::RightButton);
        QCOMPARE(page->selectedPaths(), Paths{"/world/"});
        QTRY_COMPARE(menuTexts(), (QStringList{"打开", "重命名", "压缩", "删除"}));
        page->menus()->openMenu()->close();
        QTRY_VERIFY(!page->menus()->openMenu());
        // Outside every entry: the selection goes and the empty-area menu opens; "全选" takes the listing.
        const QRect area(page->fileArea()->mapTo(page, QPoint()), page->fileArea()->size());
        QTest::mouseClick(viewport(), Qt::RightButton, {},
                          viewport()->mapFrom(page, area.bottomRight() - QPoint(20, 20)));
        QVERIFY(page->selectedPaths().isEmpty());
        QTRY_COMPARE(menuTexts(), (QStringList{"刷新", "新建文件夹", "新建文件", "上传", "全选"}));
        for (auto *entry : page->menus()->openMenu()->findChildren<ContextMenuEntry *>())
            if (entry->text() == "全选")
                QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(page->selectedPaths().size(), 4);
    }

    // After the grid scrolled, the band takes the entries drawn under it now.
    void rubberBandAfterScrolling() {
        QJsonArray many;
        for (int i = 0; i < 301; ++i)
            many.append(entry(QString("log-%1.txt").arg(i, 3, 10, QChar('0')), "text"));
        listings["/"] = many;
        open(0, "/log-000.txt");
        page->currentView()->scrollToRow(300);
        QTRY_VERIFY(!page->entryRect("/log-300.txt").isEmpty());
        QTRY_VERIFY(page->entryRect("/log-000.txt").isEmpty());
        const QRect last = page->entryRect("/log-300.txt");
        // From the empty space right of the last tile, up into the row above it.
        const QPoint from(last.right() + 30, last.center().y());
        band(from, QPoint(last.center().x(), last.top() - 20));
        QVERIFY(page->selectedPaths().contains("/log-300.txt"));
        QVERIFY(page->selectedPaths().contains("/log-299.txt") || page->selectedPaths().size() > 1);
        QVERIFY(!page->selectedPaths().contains("/log-000.txt"));
        const QRectF drawn = page->selector()->selectionRect();
        for (const QString &path : page->selectedPaths())
            QVERIFY2(drawn.intersects(QRectF(page->entryRect(path))), qPrintable(path));
        release(from);
    }

    void fileMenuByKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("decompress");
        QTest::newRow("zip") << "a.zip"
                             << "file" << true;
        QTest::newRow("upper-case rar") << "a.RAR"
                                        << "file" << true;
        QTest::newRow("7z") << "a.7z"
                            << "file" << true;
        QTest::newRow("tar.gz") << "a.tar.gz"
                                << "file" << true;
        QTest::newRow("tgz") << "a.tgz"
                             << "file" << true;
        QTest::newRow("text") << "a.txt"
                              << "text" << false;
        QTest::newRow("folder") << "backups"
                                << "dir" << false;
    }
    void fileMenuByKind() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, decompress);
        page = new ServerFilesPage(fileServices(), "s1");
        const FileItem item = FileItem::fromServerFile(ServerFile::fromJson(entry(name, type)), "/");
        const bool folder = item.isFolder();
        QStringList texts;
        for (const auto &row :
             page->menus()->rows(folder ? FileContextMenus::Kind::folder : FileContextMenus::Kind::file, item))
            texts << row.text;
        QCOMPARE(texts.contains("解压"), decompress);
        QCOMPARE(texts.last(), QStringLiteral("删除"));
        delete page;
    }

    // The band compares the page's points with where the entries are drawn now, whatever lies left of the page.
    void rubberBand_data() {
        QTest::addColumn<int>("side");
        QTest::newRow("page at the window's edge") << 0;
        QTest::newRow("wide side column") << 320;
    }
    void rubberBand() {
        QFETCH(int, side);
        open(side);
        const QRect notes = page->entryRect("/notes.txt");
        const QPoint start(notes.right() + 60, notes.bottom() + 40);
        // Touching the entry's right edge selects nothing.
        band(start, QPoint(notes.x() + notes.width(), notes.top()));
        QVERIFY(page->selectedPaths().isEmpty());
        QVERIFY(page->selectionPainter()->isVisible());
        release(start);
        band(start, QPoint(notes.x() + notes.width() - 1, notes.top()));
        QCOMPARE(page->selectedPaths(), Paths{"/notes.txt"});
        release(start);
        // Dragged far out, the band stays in the file area.
        band(start, QPoint(-500, -500));
        const QRectF area(QRect(page->fileArea()->mapTo(page, QPoint()), page->fileArea()->size()));
        QVERIFY(area.contains(page->selector()->selectionRect()));
        QCOMPARE(page->selectedPaths().size(), 4);
        release(QPoint(-500, -500));
        QVERIFY(!page->selector()->isSelecting());
        QVERIFY(!page->selectionPainter()->isVisible());
        QCOMPARE(page->selectedPaths().size(), 4);
    }
};

KIVO_TEST(TestFileSelection)
#include "test_file_selection.moc"
