#include "test_registry.h"

#include "terminal/terminal_selection.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivo;

class TestTerminalSelection : public QObject {
    Q_OBJECT

private slots:
    void changesOnlyOnARealChange() {
        TerminalSelection selection;
        QSignalSpy changed(&selection, &TerminalSelection::changed);
        QVERIFY(!selection.hasSelection());

        selection.select({3, 4}, {5, 1});
        QCOMPARE(changed.count(), 1);
        QVERIFY(selection.hasSelection());
        QCOMPARE(selection.anchor(), (TerminalPoint{3, 4}));
        QCOMPARE(selection.extent(), (TerminalPoint{5, 1}));

        selection.select({3, 4}, {5, 1});
        selection.setExtent({5, 1});
        QCOMPARE(changed.count(), 1);

        selection.setExtent({7, 0});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(selection.anchor(), (TerminalPoint{3, 4}));
        QCOMPARE(selection.extent(), (TerminalPoint{7, 0}));

        selection.clear();
        QCOMPARE(changed.count(), 3);
        QVERIFY(!selection.hasSelection());
        selection.clear();
        QCOMPARE(changed.count(), 3);

        // A point selection is no selection.
        selection.select({2, 2}, {2, 2});
        QVERIFY(!selection.hasSelection());
    }
};

KIVO_TEST(TestTerminalSelection)
#include "test_terminal_selection.moc"
