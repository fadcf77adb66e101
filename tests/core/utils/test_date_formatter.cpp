#include "test_registry.h"

#include "utils/date_formatter.h"

#include <QTest>

using namespace kivo;

namespace {
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}
} // namespace

class TestDateFormatter : public QObject {
    Q_OBJECT

    void fixNow(const QDateTime &now) {
        DateFormatter::setClock([now] { return now; });
    }

private slots:
    void cleanup() { DateFormatter::setClock({}); }

    void timelineDate_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        const QDateTime noon = local(2024, 3, 10, 12, 0);
        QTest::newRow("seconds ago") << noon << noon.addSecs(-30) << "刚刚";
        QTest::newRow("later today") << noon << noon.addSecs(3600) << "刚刚";
        QTest::newRow("1 minute") << noon << noon.addSecs(-60) << "1分钟前";
        QTest::newRow("59 minutes") << noon << noon.addSecs(-59 * 60) << "59分钟前";
        QTest::newRow("1 hour") << noon << noon.addSecs(-3600) << "1小时前";
        QTest::newRow("start of today") << noon << local(2024, 3, 10, 0, 0) << "12小时前";
        const QDateTime afterMidnight = local(2024, 3, 10, 0, 5);
        QTest::newRow("10 minutes earlier, yesterday") << afterMidnight << afterMidnight.addSecs(-600) << "昨天";
        QTest::newRow("two days") << afterMidnight << local(2024, 3, 8, 23, 59) << "前天";
        QTest::newRow("three days") << afterMidnight << local(2024, 3, 7, 23, 59) << "03-07";
        QTest::newRow("earlier year") << afterMidnight << local(2023, 12, 31, 10, 0) << "2023-12-31";
        QTest::newRow("new year's day") << local(2024, 1, 1, 0, 1) << local(2023, 12, 31, 23, 59) << "昨天";
        QTest::newRow("utc input") << noon << noon.addSecs(-120).toUTC() << "2分钟前";
    }
    void timelineDate() {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        fixNow(now);
        QCOMPARE(DateFormatter::getTimelineDate(time), expected);
    }

    void messageListTime_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        const QDateTime now = local(2024, 3, 10, 0, 30);
        QTest::newRow("just now") << now.addSecs(-59) << "刚刚";
        QTest::newRow("future") << now.addSecs(7200) << "刚刚";
        QTest::newRow("across midnight") << now.addSecs(-3600) << "1小时前";
        QTest::newRow("23h59m") << now.addSecs(-(23 * 3600 + 59 * 60)) << "23小时前";
        QTest::newRow("24h") << now.addSecs(-24 * 3600) << "03-09";
        QTest::newRow("last year") << local(2023, 5, 6, 7, 8) << "05-06";
    }
    void messageListTime() {
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        fixNow(local(2024, 3, 10, 0, 30));
        QCOMPARE(DateFormatter::getMessageListTime(time), expected);
    }

    void formatYMD() { QCOMPARE(DateFormatter::formatYMD(local(2024, 2, 9, 23, 59)), QStringLiteral("2024-02-09")); }

    void formatYMD_HMS_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utc") << "2024-01-02T03:04:05Z"
                             << "2024-01-02 03:04:05";
        QTest::newRow("utc with ms") << "2024-01-02T03:04:05.678Z"
                                     << "2024-01-02 03:04:05";
        QTest::newRow("offset prints utc") << "2024-01-02T03:04:05+08:00"
                                           << "2024-01-01 19:04:05";
        QTest::newRow("local as written") << "2024-01-02T03:04:05"
                                          << "2024-01-02 03:04:05";
        QTest::newRow("date only") << "2024-01-02"
                                   << "2024-01-02 00:00:00";
    }
    void formatYMD_HMS() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DateFormatter::formatYMD_HMS(text), expected);
    }

    void formatYMD_HMS_rejectsGarbage() {
        QVERIFY_THROWS_EXCEPTION(DateFormatError, DateFormatter::formatYMD_HMS(QStringLiteral("yesterday")));
        QVERIFY_THROWS_EXCEPTION(DateFormatError, DateFormatter::formatYMD_HMS(QString()));
    }

    void durations_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("processDuration");
        QTest::newRow("zero") << qint64(0) << "0 秒"
                              << "0分钟";
        QTest::newRow("30 s") << qint64(30'000) << "30 秒"
                              << "0分钟";
        QTest::newRow("5 s") << qint64(5'000) << "5 秒"
                             << "0分钟";
        QTest::newRow("1h 2m 3s") << qint64(3'723'000) << "1小时 2分钟 3 秒"
                                  << "1小时2分钟";
        QTest::newRow("exact hour") << qint64(3'600'000) << "1小时 0 秒"
                                    << "1小时";
        QTest::newRow("1d 1m") << qint64(86'460'000) << "1天 1分钟 0 秒"
                               << "1天1分钟";
        QTest::newRow("exact day") << qint64(86'400'000) << "1天 0 秒"
                                   << "1天";
        QTest::newRow("2d 3h 4m 5s") << qint64(2 * 86'400'000 + 3 * 3'600'000 + 4 * 60'000 + 5'999)
                                     << "2天 3小时 4分钟 5 秒"
                                     << "2天3小时4分钟";
    }
    void durations() {
        QFETCH(qint64, ms);
        QFETCH(QString, duration);
        QFETCH(QString, processDuration);
        QCOMPARE(DateFormatter::formatDuration(ms), duration);
        QCOMPARE(DateFormatter::formatProcessDuration(ms), processDuration);
    }
};

KIVO_TEST(TestDateFormatter)
#include "test_date_formatter.moc"
