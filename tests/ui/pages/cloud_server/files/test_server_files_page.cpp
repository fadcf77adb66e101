#include "files_fixture.h"
#include "generous_waits.h"
#include "painted_text.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/editor/file_editor.h"
#include "cloud_server/server_manage/files/file_breadcrumb.h"
#include "cloud_server/server_manage/files/file_context_menus.h"
#include "cloud_server/server_manage/files/file_grid_view.h"
#include "cloud_server/server_manage/files/file_list_view.h"
#include "cloud_server/server_manage/files/linear_loading_indicator.h"
#include "cloud_server/server_manage/files/server_files_page.h"
#include "services/cloud_server/file_upload_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <limits>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The file manager page against the fake API server, in the real main window.
class TestServerFilesPage : public QObject, FilesFixture {
    Q_OBJECT

    QPointer<ServerFilesPage> page;

    void open() {
        page = new ServerFilesPage(fileServices(), "s1");
        show(page);
        QTRY_VERIFY(!page->isLoading());
    }

    QStringList names() const {
        QStringList out;
        for (const FileItem &f : page->files())
            out << f.name;
        return out;
    }

    // Presses keys written as "Shift+Down Space", each on whatever has the focus.
    static void pressKeys(const QString &script) {
        static const QHash<QString, Qt::Key> named{
            {"Up", Qt::Key_Up},     {"Down", Qt::Key_Down}, {"Left", Qt::Key_Left},        {"Right", Qt::Key_Right},
            {"Home", Qt::Key_Home}, {"End", Qt::Key_End},   {"Space", Qt::Key_Space},      {"Return", Qt::Key_Return},
            {"Menu", Qt::Key_Menu}, {"F10", Qt::Key_F10},   {"PageDown", Qt::Key_PageDown}};
        for (QString key : script.split(' ', Qt::SkipEmptyParts)) {
            Qt::KeyboardModifiers mods;
            if (key.startsWith("Shift+")) {
                mods |= Qt::ShiftModifier;
                key = key.mid(6);
            }
            if (key.startsWith("Ctrl+")) {
                mods |= Qt::ControlModifier;
                key = key.mid(5);
            }
            QWidget *focused = QApplication::focusWidget();
            QVERIFY2(focused, qPrintable(key));
            QVERIFY2(named.contains(key), qPrintable(key));
            QTest::keyClick(focused, named.value(key), mods);
        }
    }

    QSet<QString> selectedNames() const {
        QSet<QString> out;
        for (const QString &path : page->selectedPaths())
            out.insert(path.endsWith('/') ? path.section('/', -2, -2) : path.section('/', -1));
        return out;
    }

private slots:
    void init() {
        QVERIFY(startFixture());
        rows.clear();
        listings.clear();
        listingFailures.clear();
        listings["/"] = QJsonArray{entry("world", "dir"), entry("empty", "dir"), entry("eula.txt", "text")};
        listings["/world/"] = QJsonArray{entry("region", "dir"), entry("level.dat", "file")};
        listings["/world/region/"] = QJsonArray{entry("r.0.0.region", "file")};
        listings["/empty/"] = QJsonArray{};
        serveListings();
    }
    void cleanup() {
        delete page;
        stopFixture();
    }

    void historyRules() {
        open();
        QCOMPARE(names(), (QStringList{"world", "empty", "eula.txt"}));
        // At the root, up, home and back do nothing.
        page->navigateUp();
        page->navigateHome();
        page->navigateBack();
        page->navigateToPath("/");
        QCOMPARE(page->history(), QStringList{"/"});
        page->enterFolder(page->files().first());
        page->navigateToPath("/world/region/");
        QCOMPARE(page->history(), (QStringList{"/", "/world/", "/world/region/"}));
        page->navigateBack();
        page->navigateBack();
        QCOMPARE(page->currentPath(), QStringLiteral("/"));
        QCOMPARE(page->historyIndex(), 0);
        page->navigateForward();
        QCOMPARE(page->currentPath(), QStringLiteral("/world/"));
        // A new folder after going back drops the forward entries.
        page->navigateUp();
        QCOMPARE(page->history(), (QStringList{"/", "/world/", "/"}));
        page->navigateForward();
        QCOMPARE(page->currentPath(), QStringLiteral("/"));
        QCOMPARE(page->breadcrumb()->segments().size(), 1);
    }

    // What the list and the grid show for entries a server should never send.
    void hostileEntriesShowAsWhatTheyAre_data() {
        QTest::addColumn<QJsonObject>("hostile");
        QTest::addColumn<QString>("row"); // the list's row; empty: not listed
        QTest::addColumn<QString>("tile");
        const QString day = QDateTime::fromSecsSinceEpoch(1709622240).toString("yyyy-MM-dd HH:mm");
        QTest::newRow("right-to-left override") << entry(QString::fromUtf16(u"\u202Egnp.exe"), "file")
                                                << "<U+202E>gnp.exe | 100 B | 未知类型 | " + day << "<U+202E>gnp.exe";
        QTest::newRow("isolate") << entry(QString::fromUtf16(u"\u2067hs.a"), "sh")
                                 << "<U+2067>hs.a | 100 B | Shell 脚本 | " + day << "<U+2067>hs.a";
        QTest::newRow("parent folder") << entry("..", "dir") << ""
                                       << "";
        QTest::newRow("the folder itself") << entry(".", "dir") << ""
                                           << "";
        QTest::newRow("slash") << entry("../../etc", "dir") << ""
                               << "";
        QTest::newRow("time past the overflow")
            << entry("late.log", "file", 100, 9300000000000000) << "late.log | 100 B | 未知类型 | --"
            << "late.log";
        QTest::newRow("time before it") << entry("early.log", "file", 100, -9300000000000000)
                                        << "early.log | 100 B | 未知类型 | --"
                                        << "early.log";
        QTest::newRow("size -1") << entry("minus.bin", "file", -1) << "minus.bin | -- | 未知类型 | " + day
                                 << "minus.bin";
        QTest::newRow("largest size") << entry("max.bin", "file", std::numeric_limits<qint64>::max())
                                      << "max.bin | -- | 未知类型 | " + day << "max.bin";
    }
    void hostileEntriesShowAsWhatTheyAre() {
        QFETCH(QJsonObject, hostile);
        QFETCH(QString, row);
        QFETCH(QString, tile);
        listings["/"] = QJsonArray{entry("eula.txt", "text"), hostile};
        open();
        const QString day = QDateTime::fromSecsSinceEpoch(1709622240).toString("yyyy-MM-dd HH:mm");
        const QString first = "eula.txt | 100 B | 文本文件 | " + day;
        // Tiles may wrap a long name: what they show is compared without the line breaks.
        QTRY_COMPARE(PaintedText::of(page->gridView()).join("").remove(" | "), "eula.txt" + tile);
        page->toggleViewMode();
        QTRY_VERIFY(page->listView()->isVisible());
        const QStringList header{"名称 | 大小 | 类型 | 修改日期"};
        const QStringList rows = row.isEmpty() ? QStringList{first} : QStringList{first, row};
        const QStringList shown = PaintedText::of(page->listView());
        QVERIFY2(shown == header + rows, qPrintable(shown.join('\n')));
        if (row.isEmpty())
            QCOMPARE(page->files().size(), 1);
    }

    // Many entries, one with a name longer than any screen: the list cuts it and reaches the last entry.
    void manyEntriesAndAHugeName() {
        QJsonArray many{entry(QString(100000, 'x') + QString::fromUtf16(u"\u202E"), "file")};
        for (int i = 1; i < 5000; ++i)
            many.append(entry(QString("file-%1.txt").arg(i), "text"));
        listings["/"] = many;
        open();
        QCOMPARE(page->files().size(), 5000);
        page->toggleViewMode();
        FileListView *list = page->listView();
        QTRY_VERIFY(list->isVisible());
        const QString top = PaintedText::of(list).value(1);
        QVERIFY2(top.startsWith("xxx") && top.contains(QChar(0x2026)) && top.size() < 300, qPrintable(top.left(300)));
        QVERIFY(!top.contains(QChar(0x202E)));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        const QString bottom = PaintedText::of(list).last();
        QVERIFY2(bottom.startsWith("file-4999.txt | 100 B | 文本文件"), qPrintable(bottom));
    }

    // Ctrl+A works as soon as the page shows, before any click into it, even when the control the user
    // came from (outside the page) held the focus.
    void selectAllWithoutClickingFirst() {
        auto *elsewhere = new QLineEdit("s1", window.get());
        elsewhere->show();
        page = new ServerFilesPage(fileServices(), "s1");
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        window->setScreen(page);
        QTRY_VERIFY(!page->isLoading());
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(page->selectedPaths().size(), 3);
        QVERIFY(page->statusLine()->isVisible());
        QCOMPARE(page->statusLine()->text(), QStringLiteral("已选择 3 个文件"));
    }

    // The keys of a file manager in the grid and the list, from the focus the page takes as it shows: the
    // arrows move the current entry and select it, Shift takes the range, Control moves alone, Space toggles.
    void keysMoveAndSelect_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("current");
        const QStringList all{"world", "empty", "eula.txt"};
        QTest::newRow("grid: the first key lands on the first") << true << "Right" << QStringList{"world"} << "world";
        QTest::newRow("grid: right, right") << true << "Right Right" << QStringList{"empty"} << "empty";
        QTest::newRow("grid: past the end stays") << true << "End Right" << QStringList{"eula.txt"} << "eula.txt";
        QTest::newRow("grid: shift takes a range")
            << true << "Right Right Shift+Right" << QStringList{"empty", "eula.txt"} << "eula.txt";
        QTest::newRow("grid: control moves, space adds")
            << true << "Right Ctrl+Right Ctrl+Right Space" << QStringList{"world", "eula.txt"} << "eula.txt";
        QTest::newRow("grid: space toggles off") << true << "Right Space" << QStringList{} << "world";
        QTest::newRow("grid: end, shift+home") << true << "End Shift+Home" << all << "world";
        QTest::newRow("list: down, down") << false << "Down Down" << QStringList{"empty"} << "empty";
        QTest::newRow("list: shift+down twice") << false << "Down Shift+Down Shift+Down" << all << "eula.txt";
        QTest::newRow("list: end, up") << false << "End Up" << QStringList{"empty"} << "empty";
        QTest::newRow("list: up at the top stays") << false << "Down Up" << QStringList{"world"} << "world";
        QTest::newRow("list: page down stops at the end")
            << false << "Down PageDown" << QStringList{"eula.txt"} << "eula.txt";
    }
    void keysMoveAndSelect() {
        QFETCH(bool, grid);
        QFETCH(QString, keys);
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        open();
        if (!grid)
            page->toggleViewMode();
        QTRY_VERIFY(page->currentView()->hasFocus());
        pressKeys(keys);
        QCOMPARE(selectedNames(), QSet<QString>(selected.begin(), selected.end()));
        QCOMPARE(page->currentView()->currentPath().section('/', -2).remove('/'), current);
        QCOMPARE(page->statusLine()->isVisible(), !selected.isEmpty());
    }

    // Enter opens the current entry as a double click does; the menu key and Shift+F10 open its menu, or the
    // folder's own menu when no entry is current.
    void keysOpenAndShowMenus_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("enter on a folder") << "Right Return"
                                           << "folder /world/";
        QTest::newRow("enter on a text file") << "End Return"
                                              << "editor";
        QTest::newRow("menu key on a file") << "End Menu"
                                            << "menu file";
        QTest::newRow("shift+F10 on a folder") << "Right Shift+F10"
                                               << "menu folder";
        QTest::newRow("menu key on several") << "Right Shift+Right Menu"
                                             << "menu several";
        QTest::newRow("menu key, no current entry") << "Menu"
                                                    << "menu empty";
    }
    void keysOpenAndShowMenus() {
        QFETCH(QString, keys);
        QFETCH(QString, outcome);
        server->setReply("GET", "/servers/files/previewFile", FakeReply::ok(QStringLiteral("eula=true")));
        open();
        QTRY_VERIFY(page->gridView()->hasFocus());
        pressKeys(keys);
        if (outcome.startsWith("folder ")) {
            QTRY_COMPARE(page->currentPath(), outcome.mid(7));
            return;
        }
        if (outcome == "editor") {
            QTRY_VERIFY(window->findChild<cloud::FileEditor *>() &&
                        window->findChild<cloud::FileEditor *>()->isVisible());
            return;
        }
        const QHash<QString, FileContextMenus::Kind> kinds{{"menu file", FileContextMenus::Kind::file},
                                                           {"menu folder", FileContextMenus::Kind::folder},
                                                           {"menu several", FileContextMenus::Kind::several},
                                                           {"menu empty", FileContextMenus::Kind::emptyArea}};
        QTRY_VERIFY(page->menus()->openMenu() && page->menus()->openMenu()->isVisible());
        QCOMPARE(page->menus()->openKind(), kinds.value(outcome));
        page->menus()->openMenu()->close();
    }

    void doubleClickEntersAFolderThroughTheView() {
        open();
        FileGridView *grid = page->gridView();
        const QPoint at = grid->viewport()->mapFrom(page, page->entryRect("/world/").center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(page->selectedPaths(), QSet<QString>{"/world/"});
        QVERIFY(page->statusLine()->isVisible());
        QCOMPARE(page->statusLine()->text(), QStringLiteral("已选择 1 个文件"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(page->currentPath(), QStringLiteral("/world/"));
        QVERIFY(page->selectedPaths().isEmpty());
        QVERIFY(!page->statusLine()->isVisible());
        QTRY_COMPARE(names(), (QStringList{"region", "level.dat"}));
    }

    void cachedFolders_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("unchanged") << false << false << false;
        QTest::newRow("changed") << true << false << true;
        QTest::newRow("changed but selected") << true << true << false;
    }
    void cachedFolders() {
        QFETCH(bool, changed);
        QFETCH(bool, selected);
        QFETCH(bool, replaced);
        open();
        page->navigateToPath("/world/");
        QTRY_COMPARE(names(), (QStringList{"region", "level.dat"}));
        page->navigateBack();
        QTRY_COMPARE(listingRequests("/"), 2);
        QTRY_VERIFY(!page->isRefreshing("/"));
        const int before = listingRequests("/");
        if (changed)
            listings["/"] = QJsonArray{entry("world", "dir"), entry("empty", "dir"), entry("eula.txt", "text", 999)};
        QSignalSpy filesChanged(page.data(), &ServerFilesPage::filesChanged);
        page->navigateForward();
        page->navigateBack(); // back to the cached root: shown at once, asked again quietly
        QCOMPARE(names(), (QStringList{"world", "empty", "eula.txt"}));
        QVERIFY(!page->isLoading());
        QVERIFY(!page->loadingIndicator()->isVisible());
        if (selected)
            page->setSelectedPaths({"/world/"});
        const int shown = int(filesChanged.count());
        QTRY_VERIFY(!page->isRefreshing("/"));
        QCOMPARE(listingRequests("/"), before + 1);
        QCOMPARE(int(filesChanged.count()) > shown, replaced);
        QCOMPARE(page->files().last().size, replaced ? 999 : 100);
    }

    void neverListedFolder_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("arrives") << false;
        QTest::newRow("fails") << true;
    }
    void neverListedFolder() {
        QFETCH(bool, fails);
        open();
        if (fails)
            listingFailures["/world/"] = 500;
        page->navigateToPath("/world/");
        QVERIFY(page->files().isEmpty());
        QVERIFY(page->isLoading());
        QVERIFY(page->loadingIndicator()->isVisible());
        QVERIFY(page->currentView()->isEmptyView());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->files().isEmpty(), fails);
        QVERIFY(!page->loadingIndicator()->isVisible());
    }

    void aRefreshAskedForDuringAListingRunsAfterIt() {
        open();
        // The quiet refresh is answered with the listing from before a change that lands right after it.
        int served = 0;
        server->setHandler("GET", "/servers/files/getFilesList", [&](const RecordedRequest &) {
            ++served;
            const QJsonArray now = listings["/"];
            listings["/"] = QJsonArray{entry("world", "dir"), entry("renamed.txt", "text")};
            return FakeReply::ok(now);
        });
        page->refreshFolderFromServer(false, "/");
        page->refreshCurrentFolder(); // after the change
        page->refreshCurrentFolder(); // however many callers, one follow-up
        QTRY_COMPARE(names(), (QStringList{"world", "renamed.txt"}));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(served, 2);
    }

    void rightClickOnAnEmptyFolderReachesThePage() {
        open();
        page->navigateToPath("/empty/");
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(page->currentView()->isEmptyView());
        QSignalSpy menu(page.data(), &ServerFilesPage::backgroundSecondaryTapped);
        const QPoint inWindow = page->currentView()->mapTo(window.get(), page->currentView()->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, inWindow);
        QTRY_COMPARE(menu.count(), 1);
    }

    void leavingThePageCancelsEveryUpload() {
        FileUploadService uploads(*api, rows);
        provider->setUploadQueue(&uploads);
        server->setReply("GET", "/servers/files/getUploadFile/s1", FakeReply::silence());
        open();
        QTemporaryDir folder;
        QFile file(folder.filePath("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        page->uploadFiles({{file.fileName(), "a.txt", 1}, {file.fileName(), "b.txt", 1}});
        QTRY_COMPARE(rows.uploadingFiles().size(), 2);
        const int listed = listingRequests("/");
        delete page;
        QTRY_VERIFY(rows.uploadingFiles().isEmpty());
        QVERIFY(uploads.queue().isEmpty());
        QCOMPARE(listingRequests("/"), listed);
        provider->setUploadQueue(nullptr);
    }

    void repliesAfterLeavingChangeNothing() {
        page = new ServerFilesPage(fileServices(), "s1");
        show(page);
        delete page;
        // A second page's listing is answered after the first one's, which lands on nothing.
        open();
        QCOMPARE(listingRequests("/"), 2);
        QCOMPARE(names(), (QStringList{"world", "empty", "eula.txt"}));
        QVERIFY(toasts->toasts.isEmpty());
    }
};

KIVO_TEST(TestServerFilesPage)
#include "test_server_files_page.moc"
