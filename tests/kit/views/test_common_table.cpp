#include "test_registry.h"

#include "theme/tokens/spacing.h"
#include "views/busy_spinner.h"
#include "views/common_table.h"
#include "views/elided_label.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace kivo;

namespace {
QList<QList<TableCell>> page(int count, int first = 0) {
    QList<QList<TableCell>> rows;
    for (int i = first; i < first + count; ++i)
        rows.append({CommonTable::textCell(QStringLiteral("code-%1").arg(i), 3),
                     CommonTable::textCell(QStringLiteral("item-%1").arg(i), 2)});
    return rows;
}
} // namespace

class TestCommonTable : public QObject {
    Q_OBJECT

    std::unique_ptr<CommonTable> table;

    QScrollBar *bar() const { return table->body()->verticalScrollBar(); }

private slots:
    void init() {
        table = std::make_unique<CommonTable>();
        table->setHeaderCells({CommonTable::textCell(QStringLiteral("兑换码"), 3, true),
                               CommonTable::textCell(QStringLiteral("兑换物品"), 2, true)});
        table->setBodyHeight(310);
        table->resize(600, 420);
    }
    void cleanup() { table.reset(); }

    // A text too long for its column is cut short of the next column's text.
    void aCutTextKeepsClearOfTheNextColumn() {
        table->setRows({{TableCell{new ElidedLabel(QStringLiteral("云服务器升级 - 远古帝国 8核16G").repeated(4)), 3},
                         CommonTable::textCell(QStringLiteral("713"), 2)}});
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        const QList<QLabel *> labels = table->findChildren<QLabel *>();
        const auto cell = [&](const QString &start) -> QLabel * {
            for (QLabel *label : labels)
                if (label->isVisible() && label->text().startsWith(start))
                    return label;
            return nullptr;
        };
        QLabel *subject = cell(QStringLiteral("云服务器升级"));
        QLabel *amount = cell(QStringLiteral("713"));
        QLabel *codeHeader = cell(QStringLiteral("兑换码"));
        QVERIFY(subject && amount && codeHeader);
        QTRY_VERIFY(subject->text().endsWith(QChar(0x2026)));
        const int textEnd =
            subject->mapTo(table.get(), QPoint(subject->fontMetrics().horizontalAdvance(subject->text()), 0)).x();
        const int nextStart = amount->mapTo(table.get(), QPoint(0, 0)).x();
        QVERIFY2(nextStart - textEnd >= tokens::spacing().m,
                 qPrintable(QStringLiteral("%1 then %2").arg(textEnd).arg(nextStart)));
        QCOMPARE(subject->mapTo(table.get(), QPoint(0, 0)).x(), codeHeader->mapTo(table.get(), QPoint(0, 0)).x());
    }

    void withoutRowsTheEmptyTextTakesTheBodysPlace() {
        table->setEmptyText(QStringLiteral("暂无数据"));
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        QVERIFY(!table->body()->isVisible());
        QVERIFY(table->emptyView()->isVisible());
        QCOMPARE(table->emptyText(), QStringLiteral("暂无数据"));

        table->setRows(page(3));
        QVERIFY(table->body()->isVisible());
        QVERIFY(!table->emptyView()->isVisible());
        QCOMPARE(static_cast<QLabel *>(table->rowWidget(2)->findChildren<QLabel *>().value(0))->text(),
                 QStringLiteral("code-2"));
    }

    void theSpinnerIsTheLastItemWhileLoadingMore() {
        table->setHasMore(false);
        table->setRows(page(30));
        table->setLoadingMore(true);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        QTRY_VERIFY(table->loadingRow()->isVisible());
        QVERIFY(table->loadingRow()->y() >= table->rowWidget(29)->geometry().bottom());
        auto *spinner = table->loadingRow()->findChild<BusySpinner *>();
        QVERIFY(spinner && spinner->isSpinning());
        table->setLoadingMore(false);
        QVERIFY(!table->loadingRow()->isVisible());
        QVERIFY(!spinner->isSpinning());
    }

    void reachingTheEndAsksOncePerArrival() {
        table->setHasMore(false);
        table->setRows(page(40));
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        QSignalSpy reached(table.get(), &CommonTable::reachBottom);
        QTRY_VERIFY(bar()->maximum() > 100);
        const int end = bar()->maximum();

        bar()->setValue(end);
        bar()->setValue(end - 5);
        bar()->setValue(end - 10);
        bar()->setValue(end);
        QCOMPARE(reached.count(), 1);

        bar()->setValue(end - 11);
        bar()->setValue(end);
        QCOMPARE(reached.count(), 2);
    }

    void wheelingDownReachesTheEnd() {
        table->setHasMore(false);
        table->setRows(page(40));
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        QSignalSpy reached(table.get(), &CommonTable::reachBottom);
        QWidget *viewport = table->body()->viewport();
        for (int i = 0; i < 200 && bar()->value() < bar()->maximum(); ++i) {
            QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }
        QCOMPARE(bar()->value(), bar()->maximum());
        QCOMPARE(reached.count(), 1);
    }

    void aShortPageAsksForTheNextOncePerPage() {
        QSignalSpy reached(table.get(), &CommonTable::reachBottom);
        table->setRows(page(2));
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        QTRY_COMPARE(reached.count(), 1);

        // While the next page loads nothing more is asked; its rows ask again.
        table->setLoadingMore(true);
        table->setLoadingMore(false);
        table->appendRows(page(2, 2));
        QTRY_COMPARE(reached.count(), 2);
        QCoreApplication::processEvents();
        QCOMPARE(reached.count(), 2);

        // The last page: nothing further to ask for.
        table->setHasMore(false);
        table->appendRows(page(1, 4));
        QCoreApplication::processEvents();
        QCOMPARE(reached.count(), 2);
    }

    void aFullPageWaitsForTheUser() {
        QSignalSpy reached(table.get(), &CommonTable::reachBottom);
        table->setRows(page(40));
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        QCoreApplication::processEvents();
        QCOMPARE(reached.count(), 0);
    }
};

KIVO_TEST(TestCommonTable)
#include "test_common_table.moc"
