#include "test_registry.h"

#include "pages/chat/widgets/chat_history_list.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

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

// A row laid out by its own layout, as a conversation's rows are; counts how often it was measured.
class LaidOutRow : public QWidget {
public:
    explicit LaidOutRow(QWidget *parent) : QWidget(parent) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        addLine();
    }
    // As a message joining the row: its layout grows.
    void addLine() {
        auto *line = new QWidget(this);
        line->setFixedHeight(kRowHeight);
        layout()->addWidget(line);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override {
        ++measured;
        return layout()->totalSizeHint().height();
    }
    mutable int measured = 0;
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
            [](QWidget *, int) {});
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
    // One message costs its own row: one that joins the newest row, or comes in a row of its own, leaves the
    // rows already shown as they are, neither bound again nor measured again, whatever the history holds.
    void oneChangeTouchesOnlyItsRow_data() {
        QTest::addColumn<bool>("newRow");
        QTest::newRow("joins the newest row") << false;
        QTest::newRow("a row of its own") << true;
    }
    void oneChangeTouchesOnlyItsRow() {
        QFETCH(bool, newRow);
        ChatHistoryList chat;
        QList<int> bound;
        chat.setFactory([](int, QWidget *parent) -> QWidget * { return new LaidOutRow(parent); },
                        [&bound](QWidget *widget, int index) {
                            bound.append(index);
                            static_cast<LaidOutRow *>(widget)->addLine();
                        });
        QList<ChatHistoryList::Row> rows;
        for (int i = 0; i < kRows; ++i)
            rows.append({QString::number(i), 0, kRowHeight});
        chat.setRows(rows);
        chat.resize(400, kViewHeight);
        chat.show();
        chat.scrollToBottom();
        QTRY_VERIFY(chat.isLaidOut() && !chat.hasIdleWork());
        QScrollBar *bar = chat.verticalScrollBar();
        QTRY_COMPARE(bar->value(), bar->maximum());
        QList<std::pair<int, QPointer<LaidOutRow>>> shown;
        QList<int> measured;
        for (int i = 0; i < kRows; ++i) {
            if (auto *row = static_cast<LaidOutRow *>(chat.widgetAt(i))) {
                shown.append({i, row});
                measured.append(row->measured);
            }
        }
        QVERIFY(shown.size() > 3);

        const int changed = newRow ? kRows : kRows - 1;
        if (newRow)
            rows.append({QString::number(kRows), 0, kRowHeight});
        else
            rows.last().revision = 1;
        chat.setRows(rows);
        // The row's own layout and then the list's take the change in turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY(!chat.hasIdleWork());

        auto *last = dynamic_cast<LaidOutRow *>(chat.widgetAt(changed));
        QVERIFY(last && last->isVisible());
        QCOMPARE(last->height(), newRow ? kRowHeight : 2 * kRowHeight);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(last->geometry().bottom() + 1, chat.viewport()->height());
        QCOMPARE(bound, newRow ? QList<int>() : QList<int>{changed});
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const auto &[index, row] = shown[i];
            if (index == changed)
                continue;
            QVERIFY2(row && chat.widgetAt(index) == row, qPrintable(QString::number(index)));
            QVERIFY2(
                row->measured == measured[i],
                qPrintable(
                    QStringLiteral("row %1 measured %2 times, was %3").arg(index).arg(row->measured).arg(measured[i])));
        }
    }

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
