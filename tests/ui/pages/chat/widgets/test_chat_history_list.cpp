#include "test_registry.h"

#include "pages/chat/widgets/chat_history_list.h"

#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace kivo;

namespace {

constexpr int kRowHeight = 50;
constexpr int kRows = 200;
constexpr int kViewHeight = 300;

class FixedRow : public QWidget {
public:
    FixedRow(int index, QWidget *parent) : QWidget(parent), index(index) {}
    QSize sizeHint() const override { return {10, kRowHeight}; }
    int index;
};

} // namespace

// A long jump through the history pays only for the rows it shows; the rest waits for between frames.
class TestChatHistoryList : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatHistoryList> list;
    QList<QPointer<QWidget>> made;

    bool hasWidget(int index) const { return list->widgetAt(index) != nullptr; }
    int alive() const {
        int n = 0;
        for (const auto &widget : made)
            n += widget ? 1 : 0;
        return n;
    }

private slots:
    void init() {
        made.clear();
        list = std::make_unique<ChatHistoryList>();
        list->setFactory(
            [this](int index, QWidget *parent) -> QWidget * {
                made.append(new FixedRow(index, parent));
                return made.last();
            },
            [](QWidget *, int) { return true; });
        QList<ChatHistoryList::Row> rows;
        for (int i = 0; i < kRows; ++i)
            rows.append({QString::number(i), 0, kRowHeight});
        list->setRows(rows);
        list->resize(400, kViewHeight);
        list->show();
        QTRY_VERIFY(list->isLaidOut() && !list->hasIdleWork());
    }
    void cleanup() { list.reset(); }

    void jumpMakesTheRowsInViewAtOnceAndTheRestBetweenFrames() {
        QScrollBar *bar = list->verticalScrollBar();
        const int before = int(made.size());
        const int top = 100 * kRowHeight;
        bar->setValue(top);
        // In view at once: rows 99..106, the first and last touching the edges.
        for (int i = 99; i <= 106; ++i)
            QVERIFY2(hasWidget(i), qPrintable(QString::number(i)));
        QVERIFY(!hasWidget(98) && !hasWidget(107));
        QCOMPARE(int(made.size()) - before, 8);
        QCOMPARE(list->widgetAt(100)->geometry().top(), 0);

        // Between frames: the rows half a view beyond each edge, and the old widgets go.
        QTRY_VERIFY(!list->hasIdleWork());
        for (int i = 96; i <= 109; ++i)
            QVERIFY2(hasWidget(i), qPrintable(QString::number(i)));
        QVERIFY(!hasWidget(0) && !hasWidget(95) && !hasWidget(110));
        QCOMPARE(alive(), list->materializedCount());
        QCOMPARE(bar->value(), top);
    }

    void scrollingStepByStepFindsItsRowsReady() {
        QScrollBar *bar = list->verticalScrollBar();
        bar->setValue(20 * kRowHeight);
        QTRY_VERIFY(!list->hasIdleWork());
        const int before = int(made.size());
        // A wheel step within the rows made ahead makes nothing new.
        bar->setValue(bar->value() + 40);
        QCOMPARE(int(made.size()), before);
        for (int i = 20; i <= 26; ++i)
            QVERIFY(hasWidget(i));
    }

    // With reuse, widgets gone out of sight take the rows of a later jump: it makes no new widgets, each row
    // shows its own index where it lies, and what is out of sight stays hidden.
    void jumpsReuseWidgetsGoneOutOfSight() {
        list->setReuse([](QWidget *widget, int index) {
            static_cast<FixedRow *>(widget)->index = index;
            return true;
        });
        QScrollBar *bar = list->verticalScrollBar();
        bar->setValue(100 * kRowHeight);
        QTRY_VERIFY(!list->hasIdleWork());
        const int before = int(made.size());
        for (const int top : {20, 150, 60}) {
            bar->setValue(top * kRowHeight);
            QTRY_VERIFY(!list->hasIdleWork());
            QCOMPARE(int(made.size()), before);
            for (int i = top - 3; i <= top + 9; ++i) {
                auto *row = static_cast<FixedRow *>(list->widgetAt(i));
                QVERIFY2(row && row->isVisible(), qPrintable(QString::number(i)));
                QCOMPARE(row->index, i);
                QCOMPARE(row->geometry().top(), (i - top) * kRowHeight);
            }
            for (const auto &widget : std::as_const(made)) {
                const int index = static_cast<FixedRow *>(widget.data())->index;
                QVERIFY(widget->isHidden() || list->widgetAt(index) == widget);
            }
        }
    }
};

KIVO_TEST(TestChatHistoryList)
#include "test_chat_history_list.moc"
