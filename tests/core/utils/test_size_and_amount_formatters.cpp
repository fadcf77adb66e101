#include "test_registry.h"

#include "utils/file_size_formatter.h"
#include "utils/string_formatter.h"

#include <QTest>

using namespace kivo;

class TestSizeAndAmountFormatters : public QObject {
    Q_OBJECT

private slots:
    void formatBytes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("negative") << qint64(-5) << "0 B";
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("one") << qint64(1) << "1 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("rounds up to 1024 KB") << qint64(1048575) << "1024 KB";
        QTest::newRow("1 MB") << qint64(1048576) << "1 MB";
        QTest::newRow("2 decimals") << qint64(1234567) << "1.18 MB";
        QTest::newRow("1 GB") << qint64(1073741824) << "1 GB";
        QTest::newRow("1 TB") << qint64(1099511627776) << "1 TB";
    }
    void formatBytes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(FileSizeFormatter::formatBytes(bytes), expected);
    }

    void formatMB_data() {
        QTest::addColumn<qint64>("mb");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0 MB";
        QTest::newRow("512") << qint64(512) << "512 MB";
        QTest::newRow("1023") << qint64(1023) << "1023 MB";
        QTest::newRow("1024") << qint64(1024) << "1 GB";
        QTest::newRow("1536") << qint64(1536) << "1.5 GB";
        QTest::newRow("1048576") << qint64(1048576) << "1 TB";
        QTest::newRow("2.25 TB") << qint64(2359296) << "2.25 TB";
    }
    void formatMB() {
        QFETCH(qint64, mb);
        QFETCH(QString, expected);
        QCOMPARE(FileSizeFormatter::formatMB(mb), expected);
    }

    void numbers() {
        QCOMPARE(FileSizeFormatter::formatNumber(1.50), QStringLiteral("1.5"));
        QCOMPARE(FileSizeFormatter::formatNumber(2.0), QStringLiteral("2"));
        QCOMPARE(FileSizeFormatter::formatNumber(10.0), QStringLiteral("10"));
        QCOMPARE(FileSizeFormatter::formatNumber(0.004), QStringLiteral("0"));
        QCOMPARE(FileSizeFormatter::mbToBytes(3), qint64(3145728));
    }

    void formatAmount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "--";
        QTest::newRow("12") << "12"
                            << "12";
        QTest::newRow("1000") << "1000"
                              << "1,000";
        QTest::newRow("with cents") << "1234567.50"
                                    << "1,234,567.50";
        QTest::newRow("cents kept as written") << "999.5"
                                               << "999.5";
        QTest::newRow("negative") << "-1234.00"
                                  << "-1,234.00";
        QTest::newRow("extra parts dropped") << "1234.5.6"
                                             << "1,234.5";
        QTest::newRow("trailing dot") << "1000."
                                      << "1,000.";
    }
    void formatAmount() {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        QCOMPARE(StringFormatter::formatAmount(amount), expected);
    }
};

KIVO_TEST(TestSizeAndAmountFormatters)
#include "test_size_and_amount_formatters.moc"
