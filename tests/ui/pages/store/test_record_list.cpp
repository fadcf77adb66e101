#include "test_registry.h"

#include "pages/store/record_list.h"

#include <QTest>
#include <optional>

using namespace kivo;

namespace {

PaginationResult<int> pageOf(QList<int> values, bool more) {
    PaginationResult<int> page;
    page.list = std::move(values);
    page.isNested = more;
    return page;
}

} // namespace

class TestRecordList : public QObject {
    Q_OBJECT

private slots:
    // Where the new rows start: 0 for a first page, after the kept ones for a next page, at the end for a failure.
    void applyTellsWhereTheNewRecordsStart() {
        RecordList<int> list;
        QCOMPARE(list.apply(list.first(), pageOf({1, 2}, true)), std::optional<qsizetype>(0));
        const auto next = list.next();
        QVERIFY(next);
        QCOMPARE(list.apply(*next, pageOf({3}, true)), std::optional<qsizetype>(2));
        QCOMPARE(list.records(), (QList<int>{1, 2, 3}));

        const auto failing = list.next();
        QVERIFY(failing);
        QCOMPARE(list.apply(*failing, std::nullopt), std::optional<qsizetype>(3));
        QCOMPARE(list.records(), (QList<int>{1, 2, 3}));
        QVERIFY(!list.isLoading());
        QCOMPARE(list.loadedPage(), 2);
    }

    // A reply to a request older than the latest changes nothing, a failed one neither.
    void applyDropsAStaleReply_data() {
        QTest::addColumn<bool>("failed");
        QTest::newRow("page") << false;
        QTest::newRow("failure") << true;
    }
    void applyDropsAStaleReply() {
        QFETCH(bool, failed);
        RecordList<int> list;
        const auto older = list.first();
        const auto latest = list.first();
        const auto stalePage = failed ? std::nullopt : std::optional(pageOf({9}, false));
        QCOMPARE(list.apply(older, stalePage), std::nullopt);
        QVERIFY(list.isLoading());
        QVERIFY(list.records().isEmpty());
        QCOMPARE(list.apply(latest, pageOf({1}, false)), std::optional<qsizetype>(0));
        QCOMPARE(list.records(), QList<int>{1});
        QVERIFY(!list.hasMore());
    }
};

KIVO_TEST(TestRecordList)
#include "test_record_list.moc"
