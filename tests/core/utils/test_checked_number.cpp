#include "test_registry.h"

#include "models/channel/channel.h"
#include "platform/linux/proc_stat.h"
#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/checked_number.h"
#include "utils/file_size_formatter.h"
#include "utils/json_reader.h"
#include "utils/type_converter.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

using namespace kivo;

// Out-of-range numbers from the server, the local invitation page or /proc must fail cleanly
// (a plain cast of them is undefined behaviour), and in-range ones must come through unchanged.
class TestCheckedNumber : public QObject {
    Q_OBJECT

    static void numberRows() {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<qint64>>("whole");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << std::optional<qint64>();
        QTest::newRow("+inf") << inf << std::optional<qint64>();
        QTest::newRow("-inf") << -inf << std::optional<qint64>();
        QTest::newRow("-1e308") << -1e308 << std::optional<qint64>();
        QTest::newRow("1e300") << 1e300 << std::optional<qint64>();
        QTest::newRow("9.3e18") << 9.3e18 << std::optional<qint64>();
        QTest::newRow("2^63") << 9223372036854775808.0 << std::optional<qint64>();
        QTest::newRow("-2^63") << -9223372036854775808.0 << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("largest double below 2^63")
            << 9223372036854774784.0 << std::optional<qint64>(Q_INT64_C(9223372036854774784));
        QTest::newRow("2^53") << 9007199254740992.0 << std::optional<qint64>(Q_INT64_C(9007199254740992));
        QTest::newRow("INT_MAX+1") << 2147483648.0 << std::optional<qint64>(Q_INT64_C(2147483648));
        QTest::newRow("whole") << 42.0 << std::optional<qint64>(42);
        QTest::newRow("zero") << 0.0 << std::optional<qint64>(0);
        QTest::newRow("fraction") << 3.9 << std::optional<qint64>(3);
        QTest::newRow("negative fraction") << -3.9 << std::optional<qint64>(-3);
    }

private slots:
    void truncation_data() { numberRows(); }
    void truncation() {
        QFETCH(double, value);
        QFETCH(std::optional<qint64>, whole);
        QCOMPARE(truncatedInt64(value), whole);
    }

    // Every reader of numbers: the lenient converter gives 0, the strict readers fail with the
    // type error of their key, and the query text keeps the number rather than a wrapped integer.
    void readers_data() { numberRows(); }
    void readers() {
        QFETCH(double, value);
        QFETCH(std::optional<qint64>, whole);
        const QJsonValue number(value);

        QCOMPARE(TypeConverter::parseInt(number), whole.value_or(0));

        const QJsonObject record{{"n", number}};
        if (whole)
            QCOMPARE(json::requireTruncatedInt(record, "n"), *whole);
        else
            QVERIFY_THROWS_EXCEPTION(JsonError, json::requireTruncatedInt(record, "n"));

        const QJsonObject server{{"id", "c1"}, {"level", number}};
        if (whole)
            QCOMPARE(Channel::fromJson(server).level, whole);
        else
            QVERIFY_THROWS_EXCEPTION(JsonError, Channel::fromJson(server));

        const QString text = ApiService::queryValueText(value);
        if (whole && double(*whole) == value)
            QCOMPARE(text, QString::number(*whole));
        else if (std::isfinite(value))
            QCOMPARE(text.toDouble(), value);
    }

    void megabytesToBytes_data() {
        QTest::addColumn<qint64>("megabytes");
        QTest::addColumn<std::optional<qint64>>("bytes");
        QTest::newRow("3") << qint64(3) << std::optional<qint64>(3145728);
        QTest::newRow("negative") << qint64(-2) << std::optional<qint64>(-2097152);
        QTest::newRow("largest that fits")
            << (Q_INT64_C(1) << 43) - 1 << std::optional<qint64>(((Q_INT64_C(1) << 43) - 1) * 1048576);
        QTest::newRow("smallest that fits")
            << -(Q_INT64_C(1) << 43) << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("2^43 overflows") << (Q_INT64_C(1) << 43) << std::optional<qint64>();
        QTest::newRow("INT64_MAX overflows") << std::numeric_limits<qint64>::max() << std::optional<qint64>();
        QTest::newRow("INT64_MIN overflows") << std::numeric_limits<qint64>::min() << std::optional<qint64>();
    }
    void megabytesToBytes() {
        QFETCH(qint64, megabytes);
        QFETCH(std::optional<qint64>, bytes);
        if (bytes)
            QCOMPARE(FileSizeFormatter::mbToBytes(megabytes), *bytes);
        else
            QVERIFY_THROWS_EXCEPTION(std::overflow_error, FileSizeFormatter::mbToBytes(megabytes));
    }

    void processStartTime_data() {
        QTest::addColumn<QByteArray>("ticks");
        QTest::addColumn<qint64>("boot");
        QTest::addColumn<qint64>("expectedMs"); // -1: no time
        QTest::newRow("ordinary") << QByteArray("250") << qint64(1'700'000'000) << qint64(1'700'000'002'500);
        QTest::newRow("huge ticks") << QByteArray("9223372036854775807") << qint64(1'700'000'000) << qint64(-1);
        QTest::newRow("huge boot") << QByteArray("1") << qint64(9'000'000'000'000'000'000) << qint64(-1);
        QTest::newRow("not a number") << QByteArray("x") << qint64(1'700'000'000) << qint64(-1);
    }
    void processStartTime() {
        QFETCH(QByteArray, ticks);
        QFETCH(qint64, boot);
        QFETCH(qint64, expectedMs);
        // Field 22 follows the name; the name itself may hold ") (".
        QByteArray stat = "42 (a) (b) S";
        for (int field = 4; field < 22; ++field)
            stat += " 0";
        stat += ' ' + ticks + " 0 0";
        const QDateTime time = platform::startTimeFromStat(stat, boot, 100);
        if (expectedMs < 0)
            QVERIFY(!time.isValid());
        else
            QCOMPARE(time.toMSecsSinceEpoch(), expectedMs);
    }
};

KIVO_TEST(TestCheckedNumber)
#include "test_checked_number.moc"
