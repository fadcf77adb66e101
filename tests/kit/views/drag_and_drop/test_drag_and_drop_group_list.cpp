#include "test_registry.h"

#include "overlay/overlay_host.h"
#include "tooltips/custom_tooltip.h"
#include "views/drag_and_drop/custom_drag_and_drop_list_expansion.h"
#include "views/drag_and_drop/custom_programmatic_expansion_tile.h"
#include "views/drag_and_drop/drag_and_drop_lists.h"
#include "views/drag_and_drop/page_storage.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

using namespace kivo;

namespace {

// Time moves only when the test says so.
class ManualTimer : public OneShotTimer {
public:
    void start(int milliseconds, std::function<void()> action) override {
        remaining = milliseconds;
        m_action = std::move(action);
        active = true;
        ++starts;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void advance(int milliseconds) {
        if (!active)
            return;
        remaining -= milliseconds;
        if (remaining <= 0) {
            active = false;
            m_action();
        }
    }
    int remaining = 0;
    bool active = false;
    int starts = 0;

private:
    std::function<void()> m_action;
};

struct Reorder {
    int oldItem, oldList, newItem, newList;
    bool operator==(const Reorder &) const = default;
};

} // namespace

class TestDragAndDropGroupList : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    PageStorage *storage = nullptr;
    DragAndDropLists *lists = nullptr;
    QList<Reorder> reorders;
    QList<bool> reported;

    CustomDragAndDropListExpansion *makeGroup(const QString &key, QStringList items, bool initiallyExpanded,
                                              bool canCreate = false, std::function<void()> onCreate = {}) {
        CustomDragAndDropListExpansion::Options o;
        o.title = new QLabel(key);
        for (const QString &text : items) {
            auto *label = new QLabel(text);
            label->setFixedHeight(30);
            o.children.append({label, true});
        }
        o.contentsWhenEmpty = new QLabel(QStringLiteral("该分组暂无频道"));
        o.initiallyExpanded = initiallyExpanded;
        o.backgroundColor = QColor(40, 40, 40);
        o.listKey = key;
        o.canCreateChannel = canCreate;
        o.onCreateChannel = std::move(onCreate);
        o.onExpansionChanged = [this](bool expanded) { reported.append(expanded); };
        o.storage = storage;
        return new CustomDragAndDropListExpansion(std::move(o));
    }

    // Drags the item at `index` of `from` over `target` and drops it at `at` (target coordinates).
    static void dropOn(CustomDragAndDropListExpansion *from, int index, QWidget *target, QPoint at) {
        std::unique_ptr<QMimeData> mime(CustomDragAndDropListExpansion::itemMimeData(from->itemWrapper(index)));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    static void enter(QWidget *target, const QWidget *wrapper) {
        std::unique_ptr<QMimeData> mime(CustomDragAndDropListExpansion::itemMimeData(wrapper));
        QDragEnterEvent event(QPoint(5, 5), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Through the window, as the platform delivers it, so enter and leave events follow.
    static void moveMouse(QWidget *widget, QPoint pos) {
        QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), pos));
    }
    static void leave(QWidget *target) {
        QDragLeaveEvent event;
        QApplication::sendEvent(target, &event);
    }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(300, 600);
        storage = new PageStorage(window.get());
        lists = new DragAndDropLists(window.get());
        lists->setGeometry(window->rect());
        lists->setOnItemReorder([this](int a, int b, int c, int d) { reorders.append({a, b, c, d}); });
        reorders.clear();
        reported.clear();
    }
    void cleanup() { window.reset(); }

    void hoverOpensACollapsedGroupAfter400ms_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("opens");
        QTest::newRow("399 ms") << 399 << false;
        QTest::newRow("400 ms") << 400 << true;
    }
    void hoverOpensACollapsedGroupAfter400ms() {
        QFETCH(int, held);
        QFETCH(bool, opens);
        auto *source = makeGroup("a", {"频道1"}, true);
        auto *collapsed = makeGroup("b", {"频道2"}, false);
        auto *timer = new ManualTimer;
        collapsed->setExpansionTimer(std::unique_ptr<OneShotTimer>(timer));
        lists->setLists({source, collapsed});
        window->show();
        QVERIFY(!collapsed->tile()->bodyBox()->isVisible());

        enter(collapsed, source->itemWrapper(0));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->remaining, 400);
        timer->advance(held);
        if (!opens)
            leave(collapsed);
        timer->advance(1000); // long after: a cancelled timer stays quiet
        QCOMPARE(collapsed->isExpanded(), opens);
        QCOMPARE(collapsed->tile()->isExpanded(), opens);
        if (opens) {
            QTRY_VERIFY(collapsed->tile()->bodyBox()->isVisible());
            QTRY_VERIFY(collapsed->itemWrapper(0)->isVisible());
            QTRY_COMPARE(collapsed->tile()->bodyBox()->height(), 40); // one 30 px item and the end target
            QCOMPARE(reported, QList<bool>{true});
        } else {
            QVERIFY(!collapsed->tile()->bodyBox()->isVisible());
            QVERIFY(reported.isEmpty());
        }
    }

    void draggingOverAnExpandedGroupStartsNoTimer() {
        auto *group = makeGroup("a", {"频道1"}, true);
        auto *timer = new ManualTimer;
        group->setExpansionTimer(std::unique_ptr<OneShotTimer>(timer));
        lists->setLists({group});
        window->show();
        enter(group, group->itemWrapper(0));
        QCOMPARE(timer->starts, 0);
    }

    void storedExpansionIsRestoredAndReported() {
        auto *group = makeGroup("g", {"频道1"}, false);
        lists->setLists({group});
        window->show();
        QTest::mouseClick(group->tile()->header(), Qt::LeftButton);
        QVERIFY(group->isExpanded());
        QCOMPARE(reported, QList<bool>{true});

        // The owner rebuilds the column: the stored state wins over initiallyExpanded.
        reported.clear();
        auto *rebuilt = makeGroup("g", {"频道1"}, false);
        lists->setLists({rebuilt});
        QVERIFY(rebuilt->isExpanded());
        QVERIFY(rebuilt->tile()->bodyBox()->isVisibleTo(rebuilt));
        QTRY_COMPARE(reported, QList<bool>{true});

        // Closing is stored as well.
        QTest::mouseClick(rebuilt->tile()->header(), Qt::LeftButton);
        QVERIFY(!rebuilt->isExpanded());
        QTRY_VERIFY(!rebuilt->tile()->bodyBox()->isVisible());
        auto *again = makeGroup("g", {"频道1"}, true);
        lists->setLists({again});
        QVERIFY(!again->isExpanded());
    }

    void noStoredStateReportsNothing() {
        // A group made after it whose stored state differs reports after the first frame, as the fresh one would:
        // its report tells when the fresh one's would have come.
        storage->write("stored", false);
        auto *group = makeGroup("fresh", {}, true);
        auto *stored = makeGroup("stored", {}, true);
        lists->setLists({group, stored});
        window->show();
        QVERIFY(group->isExpanded());
        QVERIFY(!stored->isExpanded());
        QTRY_COMPARE(reported, QList<bool>{false});
    }

    void dropsReportTheMove_data() {
        QTest::addColumn<int>("fromList");
        QTest::addColumn<int>("fromItem");
        QTest::addColumn<int>("toList");
        QTest::addColumn<int>("toItem"); // -1: the end target
        QTest::addColumn<bool>("lowerHalf");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("to the empty group's end") << 0 << 1 << 1 << -1 << false << QList<int>{1, 0, 0, 1};
        QTest::newRow("to its own group's end") << 0 << 0 << 0 << -1 << false << QList<int>{0, 0, 1, 0};
        QTest::newRow("down within a group") << 0 << 0 << 0 << 1 << true << QList<int>{0, 0, 1, 0};
        QTest::newRow("up within a group") << 0 << 1 << 0 << 0 << false << QList<int>{1, 0, 0, 0};
        QTest::newRow("onto itself") << 0 << 0 << 0 << 0 << false << QList<int>{};
    }
    void dropsReportTheMove() {
        QFETCH(int, fromList);
        QFETCH(int, fromItem);
        QFETCH(int, toList);
        QFETCH(int, toItem);
        QFETCH(bool, lowerHalf);
        QFETCH(QList<int>, expected);
        auto *full = makeGroup("full", {"频道1", "频道2"}, true);
        auto *empty = makeGroup("empty", {}, true);
        lists->setLists({full, empty});
        window->show();
        QVERIFY(empty->contentsWhenEmpty()->isVisible());
        auto *from = lists->lists()[fromList];
        auto *to = lists->lists()[toList];
        QWidget *target = toItem < 0 ? to->endTarget() : to->itemWrapper(toItem);
        dropOn(from, fromItem, target, QPoint(5, lowerHalf ? target->height() - 2 : 2));
        if (expected.isEmpty())
            QVERIFY(reorders.isEmpty());
        else
            QCOMPARE(reorders, (QList<Reorder>{{expected[0], expected[1], expected[2], expected[3]}}));
    }

    void droppedGroupsReportTheMove_data() {
        QTest::addColumn<int>("fromList");
        QTest::addColumn<int>("toList"); // -1: the space below the last group
        QTest::addColumn<bool>("lowerHalf");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("down past the next group") << 0 << 1 << true << QList<int>{0, 1};
        QTest::newRow("onto the next group's upper half") << 0 << 1 << false << QList<int>{};
        QTest::newRow("up before the first") << 2 << 0 << false << QList<int>{2, 0};
        QTest::newRow("below the last group") << 0 << -1 << false << QList<int>{0, 2};
        QTest::newRow("onto itself") << 1 << 1 << true << QList<int>{};
        QTest::newRow("a group of another view") << -1 << 1 << true << QList<int>{};
    }
    void droppedGroupsReportTheMove() {
        QFETCH(int, fromList);
        QFETCH(int, toList);
        QFETCH(bool, lowerHalf);
        QFETCH(QList<int>, expected);
        QList<QPair<int, int>> moves;
        lists->setOnListReorder([&moves](int from, int to) { moves.append({from, to}); });
        auto *a = makeGroup("a", {"频道1"}, false);
        auto *b = makeGroup("b", {"频道2"}, false);
        auto *c = makeGroup("c", {}, false);
        auto *timer = new ManualTimer;
        b->setExpansionTimer(std::unique_ptr<OneShotTimer>(timer));
        lists->setLists({a, b, c});
        auto *stranger = makeGroup("x", {}, false);
        stranger->setParent(window.get());
        window->show();

        auto *from = fromList < 0 ? stranger : lists->lists()[fromList];
        QWidget *target = toList < 0 ? static_cast<QWidget *>(lists) : lists->lists()[toList];
        const QPoint at(5, toList < 0 ? lists->height() - 5 : (lowerHalf ? target->height() - 2 : 2));
        std::unique_ptr<QMimeData> mime(DragAndDropLists::listMimeData(from));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QCOMPARE(enter.isAccepted(), fromList >= 0);
        QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);

        if (expected.isEmpty())
            QVERIFY(moves.isEmpty());
        else
            QCOMPARE(moves, (QList<QPair<int, int>>{{expected[0], expected[1]}}));
        // A dragged group never opens the group it passes over, and items are not reported.
        QCOMPARE(timer->starts, 0);
        QVERIFY(reorders.isEmpty());
    }

    void headerDragOfAFixedGroupStillToggles() {
        CustomDragAndDropListExpansion::Options o;
        o.title = new QLabel("固定");
        o.listKey = "fixed";
        o.canDrag = false;
        auto *group = new CustomDragAndDropListExpansion(std::move(o));
        lists->setLists({group});
        window->show();
        QWidget *header = group->tile()->header();
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(header, QPoint(60, 10));
        QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(60, 10));
        QVERIFY(group->isExpanded());
    }

    void addButtonShowsOnHoverAndDoesNotToggle() {
        int created = 0;
        auto *group = makeGroup("g", {"频道1"}, false, true, [&created] { ++created; });
        auto *plain = makeGroup("h", {"频道2"}, false, false);
        lists->setLists({group, plain});
        new OverlayHost(window.get()); // where the tooltip shows
        window->show();
        QWidget *header = group->tile()->header();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        moveMouse(window.get(), QPoint(150, 590));
        QTRY_VERIFY(!group->tile()->isHovered());
        QVERIFY(!group->tile()->addButton()->isVisible());
        moveMouse(header, QPoint(20, header->height() / 2));
        QTRY_VERIFY(group->tile()->isHovered());
        QVERIFY(group->tile()->addButton()->isVisible());
        auto *tooltip = group->tile()->addButton()->findChild<CustomTooltip *>();
        QVERIFY(tooltip);
        QCOMPARE(tooltip->message(), QStringLiteral("创建频道"));
        moveMouse(group->tile()->addButton(), QPoint(10, 10));
        QTRY_VERIFY(tooltip->bubble() && tooltip->bubble()->isVisible());
        QTest::mouseClick(group->tile()->addButton(), Qt::LeftButton);
        QCOMPARE(created, 1);
        QVERIFY(!group->isExpanded());

        QWidget *otherHeader = plain->tile()->header();
        moveMouse(otherHeader, QPoint(20, otherHeader->height() / 2));
        QTRY_VERIFY(plain->tile()->isHovered());
        QVERIFY(!group->tile()->isHovered());
        QVERIFY(!group->tile()->addButton()->isVisible());
        QVERIFY(!plain->tile()->addButton()->isVisible());
    }

    void rightClickIsReported() {
        CustomDragAndDropListExpansion::Options o;
        o.title = new QLabel("t");
        o.listKey = "r";
        QList<QPointF> taps;
        o.onSecondaryTapDown = [&taps](const QPointF &p) { taps.append(p); };
        auto *group = new CustomDragAndDropListExpansion(std::move(o));
        lists->setLists({group});
        window->show();
        QTest::mouseClick(group->tile()->header(), Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps[0].toPoint(), group->tile()->header()->mapToGlobal(QPoint(10, 10)));
        QVERIFY(!group->isExpanded());
    }
};

KIVO_TEST(TestDragAndDropGroupList)
#include "test_drag_and_drop_group_list.moc"
