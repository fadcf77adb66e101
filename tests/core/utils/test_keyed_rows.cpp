#include "test_registry.h"

#include "utils/keyed_rows.h"

#include <QTest>

using namespace kivo;

namespace {
// A row remembers the key it was made for, the text it shows and a serial number that tells rows apart.
struct Row {
    QString key;
    QString text;
    int serial = 0;
};
struct Item {
    QString key;
    QString text;
};

QList<Item> itemsOf(const QString &spec) {
    // "a:1 b:2" lists keys with their texts.
    QList<Item> items;
    for (const QString &part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char(':'));
        items.append({pair[0], pair.value(1)});
    }
    return items;
}
} // namespace

class TestKeyedRows : public QObject {
    Q_OBJECT

private slots:
    void keepsRowsByKey_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("kept");    // keys whose row survives
        QTest::addColumn<QStringList>("added");   // keys that got a new row
        QTest::addColumn<QStringList>("removed"); // keys whose row was handed back
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("updated"); // keys whose kept row saw a new text
        QTest::newRow("nothing changes") << "a:1 b:1"
                                         << "a:1 b:1" << QStringList{"a", "b"} << QStringList{} << QStringList{}
                                         << false << QStringList{};
        QTest::newRow("one record changes") << "a:1 b:1 c:1"
                                            << "a:1 b:2 c:1" << QStringList{"a", "b", "c"} << QStringList{}
                                            << QStringList{} << false << QStringList{"b"};
        QTest::newRow("added in the middle")
            << "a:1 c:1"
            << "a:1 b:1 c:1" << QStringList{"a", "c"} << QStringList{"b"} << QStringList{} << false << QStringList{};
        QTest::newRow("removed") << "a:1 b:1 c:1"
                                 << "a:1 c:1" << QStringList{"a", "c"} << QStringList{} << QStringList{"b"} << false
                                 << QStringList{};
        QTest::newRow("swapped") << "a:1 b:1 c:1"
                                 << "c:1 b:1 a:1" << QStringList{"a", "b", "c"} << QStringList{} << QStringList{}
                                 << true << QStringList{};
        QTest::newRow("everything new") << "a:1"
                                        << "x:1 y:1" << QStringList{} << QStringList{"x", "y"} << QStringList{"a"}
                                        << false << QStringList{};
        QTest::newRow("emptied") << "a:1 b:1"
                                 << "" << QStringList{} << QStringList{} << QStringList{"a", "b"} << false
                                 << QStringList{};
        QTest::newRow("added at the end")
            << "a:1 b:1"
            << "a:1 b:1 c:1" << QStringList{"a", "b"} << QStringList{"c"} << QStringList{} << false << QStringList{};
        QTest::newRow("the start kept, the end swapped") << "a:1 b:1 c:1 d:1"
                                                         << "a:1 b:1 d:2 c:1" << QStringList{"a", "b", "c", "d"}
                                                         << QStringList{} << QStringList{} << true << QStringList{"d"};
        QTest::newRow("the start kept, the end replaced") << "a:1 b:1 c:1"
                                                          << "a:2 b:1 x:1" << QStringList{"a", "b"} << QStringList{"x"}
                                                          << QStringList{"c"} << false << QStringList{"a"};
        QTest::newRow("a key of the kept start listed again")
            << "a:1 b:1 c:1"
            << "a:1 b:1 a:2 c:1" << QStringList{"a", "b", "c"} << QStringList{} << QStringList{} << false
            << QStringList{};
        QTest::newRow("key listed twice")
            << ""
            << "a:1 b:1 a:2" << QStringList{} << QStringList{"a", "b"} << QStringList{} << false << QStringList{};
    }
    void keepsRowsByKey() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, added);
        QFETCH(QStringList, removed);
        QFETCH(bool, moved);
        QFETCH(QStringList, updated);

        int serial = 0;
        QStringList touched;
        auto keyOf = [](const Item &item) { return item.key; };
        auto make = [&serial](const Item &item) { return Row{item.key, item.text, ++serial}; };
        auto update = [&touched](Row &row, const Item &item) {
            if (row.text == item.text)
                return;
            row.text = item.text;
            touched << row.key;
        };
        KeyedRows<Row> rows;
        rows.sync(itemsOf(before), keyOf, make, update);
        QHash<QString, int> serialBefore;
        for (const Row &row : rows.rows())
            serialBefore.insert(row.key, row.serial);

        const auto changes = rows.sync(itemsOf(after), keyOf, make, update);

        QStringList expectedOrder;
        for (const Item &item : itemsOf(after))
            if (!expectedOrder.contains(item.key))
                expectedOrder << item.key;
        QCOMPARE(rows.keys(), expectedOrder);
        QStringList keptNow;
        for (const Row &row : rows.rows()) {
            if (serialBefore.value(row.key) == row.serial)
                keptNow << row.key;
        }
        keptNow.sort();
        QCOMPARE(keptNow, kept);
        QStringList addedKeys, removedKeys;
        for (const Row &row : changes.added)
            addedKeys << row.key;
        for (const Row &row : changes.removed)
            removedKeys << row.key;
        QCOMPARE(addedKeys, added);
        QCOMPARE(removedKeys, removed);
        QCOMPARE(changes.moved, moved);
        QCOMPARE(touched, updated);
        // Each row shows its own item's text (the first one when a key is listed twice).
        for (const Row &row : rows.rows())
            for (const Item &item : itemsOf(after))
                if (item.key == row.key) {
                    QCOMPARE(row.text, item.text);
                    break;
                }
    }
};

KIVO_TEST(TestKeyedRows)
#include "test_keyed_rows.moc"
