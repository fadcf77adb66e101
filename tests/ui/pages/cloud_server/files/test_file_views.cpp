#include "files_fixture.h"
#include "generous_waits.h"
#include "test_registry.h"

#include "cloud_server/server_manage/files/file_drag_data.h"
#include "cloud_server/server_manage/files/file_grid_view.h"
#include "cloud_server/server_manage/files/file_list_model.h"
#include "cloud_server/server_manage/files/file_list_view.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

FileItem item(const QString &name, FileType type, const QString &folder = "/") {
    FileItem f;
    f.name = name;
    f.type = type;
    f.size = 321;
    f.modified = QDateTime(QDate(2024, 3, 5), QTime(7, 4));
    f.path = folder + name + (type == FileType::folder ? "/" : "");
    return f;
}

QList<FileItem> sample(int count = 6) {
    QList<FileItem> out{item("world", FileType::folder), item("plugins", FileType::folder),
                        item("eula.txt", FileType::text), item("ops.json", FileType::json)};
    for (int i = int(out.size()); i < count; ++i)
        out.append(item(QString("file-%1.txt").arg(i), FileType::text));
    return out;
}

} // namespace

// The list and grid views on their own: highlights, clicks, drags and drops, rectangles.
class TestFileViews : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    FileListModel *model = nullptr;
    FileEntriesView *view = nullptr;
    ManualClickTimer *timer = nullptr;
    int drags = 0;
    QList<FileItem> dragged;

    void build(bool grid, int count = 6) {
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        model = new FileListModel(host.get());
        model->setFiles(sample(count));
        if (grid)
            view = new FileGridView(*model, host.get());
        else
            view = new FileListView(*model, host.get());
        view->setGeometry(0, 0, 800, 600);
        timer = new ManualClickTimer;
        view->setClickTimer(timer);
        drags = 0;
        dragged.clear();
        view->setDragStarter([this](QMimeData *data, const QPixmap &) {
            ++drags;
            dragged = FileDragData::read(data);
            delete data;
        });
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    }

    QPoint centre(int row) const {
        return view->viewport()->mapFrom(host.get(), view->entryRect(model->at(row).path, host.get()).center());
    }

    // As the platform's drag does: an enter (which makes the viewport the drag's target), then moves.
    void dragMove(int row, QMimeData *data) {
        QDragEnterEvent enter(centre(row), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(centre(row), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    }

    void drop(int row, QMimeData *data) {
        QDropEvent event(QPointF(centre(row)), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }

private slots:
    void cleanup() { host.reset(); }

    void highlights_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("dragOver");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<int>("highlight");
        using H = FileEntriesView::Highlight;
        QTest::newRow("drag-over beats selection and hover") << false << 1 << true << true << true << int(H::dragOver);
        QTest::newRow("selection beats hover and stripe") << false << 1 << false << true << true << int(H::selected);
        QTest::newRow("hover beats stripe") << false << 3 << false << false << true << int(H::hovered);
        QTest::newRow("second row striped") << false << 1 << false << false << false << int(H::stripe);
        QTest::newRow("first row plain") << false << 0 << false << false << false << int(H::none);
        QTest::newRow("grid has no stripes") << true << 1 << false << false << false << int(H::none);
    }
    void highlights() {
        QFETCH(bool, grid);
        QFETCH(int, row);
        QFETCH(bool, dragOver);
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(int, highlight);
        build(grid);
        if (dragOver) {
            auto *data = FileDragData::create({model->at(2)}, {});
            dragMove(row, data);
            delete data;
        }
        if (selected)
            view->setSelectedPaths({model->at(row).path});
        if (hovered)
            QTest::mouseMove(view->viewport(), centre(row));
        QCOMPARE(int(view->highlightOf(row)), highlight);
    }

    void clickSequences_data() {
        QTest::addColumn<QString>("steps"); // a row number clicks it; "t" closes the 300 ms window
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("doubles");
        QTest::newRow("two clicks") << "2 2" << 2 << 1;
        QTest::newRow("a third click starts anew") << "2 2 2" << 3 << 1;
        QTest::newRow("four clicks, two doubles") << "2 2 2 2" << 4 << 2;
        QTest::newRow("two entries") << "2 3" << 2 << 0;
        QTest::newRow("window closed between") << "2 t 2" << 2 << 0;
    }
    void clickSequences() {
        QFETCH(QString, steps);
        QFETCH(int, taps);
        QFETCH(int, doubles);
        build(false);
        QSignalSpy tapped(view, &FileEntriesView::fileTap);
        QSignalSpy doubled(view, &FileEntriesView::fileDoubleTap);
        for (const QString &step : steps.split(' ')) {
            if (step == "t")
                timer->fire();
            else
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(step.toInt()));
        }
        QCOMPARE(tapped.count(), taps);
        QCOMPARE(doubled.count(), doubles);
        QCOMPARE(timer->lastMs, 300);
    }

    void onlySelectedEntriesDrag() {
        build(true);
        const QPoint from = centre(2);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), from + QPoint(30, 30));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(30, 30));
        QCOMPARE(drags, 0);
        view->setSelectedPaths({model->at(2).path, model->at(0).path});
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 30)),
                         view->viewport()->mapToGlobal(from + QPoint(30, 30)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QCOMPARE(drags, 1);
        // Every selected entry, in display order.
        QCOMPARE(dragged.size(), 2);
        QCOMPARE(dragged[0].path, QStringLiteral("/world/"));
        QCOMPARE(dragged[1].path, QStringLiteral("/eula.txt"));
    }

    void dragData_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<bool>("withFile");
        QTest::newRow("one file") << QStringList{"eula.txt"} << "eula.txt" << true;
        QTest::newRow("one file, Chinese path") << QStringList{"世界存档.txt"} << "世界存档.txt" << true;
        QTest::newRow("one folder") << QStringList{"world/"} << "world" << false;
        QTest::newRow("two entries") << QStringList{"eula.txt", "ops.json"} << "2 个文件" << false;
    }
    void dragData() {
        QFETCH(QStringList, names);
        QFETCH(QString, suggested);
        QFETCH(bool, withFile);
        QList<FileItem> items;
        for (const QString &name : names)
            items.append(name.endsWith('/') ? item(name.chopped(1), FileType::folder, "/存档/")
                                            : item(name, FileType::text, "/存档/"));
        QTemporaryDir folder;
        std::unique_ptr<QMimeData> data(FileDragData::create(items, folder.path()));
        const QJsonObject map = QJsonDocument::fromJson(data->data(FileDragData::kMimeType)).object();
        QCOMPARE(map["type"].toString(), QStringLiteral("files"));
        QCOMPARE(map["count"].toInt(), int(items.size()));
        QCOMPARE(map["files"].toArray().size(), items.size());
        QCOMPARE(map["files"][0]["isFolder"].toBool(), items[0].isFolder());
        QCOMPARE(data->text(), QStringList([&] {
                                   QStringList n;
                                   for (const auto &i : items)
                                       n << i.name;
                                   return n;
                               }())
                                   .join('\n'));
        QCOMPARE(QString::fromUtf8(data->data(FileDragData::kNameMimeType)), suggested);
        QCOMPARE(data->hasUrls(), withFile);
        if (withFile) {
            QFile file(data->urls().first().toLocalFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QFileInfo(file).fileName(), suggested);
            const QByteArray bytes = items[0].path.toUtf8();
            QCOMPARE(file.size(), bytes.size());
            QCOMPARE(file.readAll(), bytes);
        }
        QCOMPARE(FileDragData::read(data.get()).size(), items.size());
    }

    void dropOnFolders_data() {
        QTest::addColumn<bool>("targetSelected");
        QTest::newRow("unselected folder") << false;
        QTest::newRow("selected folder") << true;
    }
    void dropOnFolders() {
        QFETCH(bool, targetSelected);
        build(false);
        QSignalSpy dropped(view, &FileEntriesView::filesDroppedOnFolder);
        QSignalSpy over(view, &FileEntriesView::dragOverFolderChanged);
        FileItem stale = model->at(2);
        stale.size = 0; // the drag carries no size: the view takes the entry as it stands in the list
        std::unique_ptr<QMimeData> data(FileDragData::create({stale}, {}));
        dragMove(0, data.get());
        QCOMPARE(view->dragOverPath(), QStringLiteral("/world/"));
        if (targetSelected)
            view->setSelectedPaths({"/world/"});
        drop(0, data.get());
        QCOMPARE(dropped.count(), targetSelected ? 0 : 1);
        if (!targetSelected) {
            const auto items = dropped.first().at(0).value<QList<FileItem>>();
            QCOMPARE(items.size(), 1);
            QCOMPARE(items[0].size, 321);
            QCOMPARE(dropped.first().at(1).value<FileItem>().path, QStringLiteral("/world/"));
        }
        QVERIFY(view->dragOverPath().isEmpty());
        QCOMPARE(over.last().first().toString(), QString());
    }

    void rectanglesFollowTheScroll_data() {
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << false;
        QTest::newRow("grid") << true;
    }
    void rectanglesFollowTheScroll() {
        QFETCH(bool, grid);
        build(grid, 400);
        const QString path = model->at(150).path;
        view->scrollToRow(150);
        const QRect first = view->entryRect(path, host.get());
        QVERIFY(!first.isEmpty());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() - 20);
        const QRect after = view->entryRect(path, host.get());
        QCOMPARE(after, first.translated(0, 20));
        QCOMPARE(view->rowAt(view->viewport()->mapFrom(host.get(), after.center())), 150);
        bool listed = false;
        for (const auto &[p, r] : view->visibleEntryRects(host.get()))
            listed |= p == path && r == after;
        QVERIFY(listed);
    }
};

KIVO_TEST(TestFileViews)
#include "test_file_views.moc"
