#include "test_registry.h"

#include "pages/game/room/latency_indicator.h"
#include "pages/game/widgets/latency_status_tooltip.h"
#include "theme/tokens/room_colors.h"

#include <QLabel>
#include <QTest>

using namespace kivo;

class TestLatencyStatusTooltip : public QObject {
    Q_OBJECT

private slots:
    void bands_data() {
        QTest::addColumn<qint64>("latency");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<bool>("king");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("relayLine");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<bool>("relayMark");
        QTest::newRow("-1 relayed: offline, no relay") << qint64(-1) << false << false << "离线"
                                                       << "未连接" << false << "离线" << false;
        QTest::newRow("49 direct") << qint64(49) << true << false << "良好"
                                   << "49 ms" << false << "49ms" << false;
        QTest::newRow("30 relayed") << qint64(30) << false << false << "良好"
                                    << "30 ms" << true << "30ms" << true;
        QTest::newRow("50") << qint64(50) << true << false << "一般"
                            << "50 ms" << false << "50ms" << false;
        QTest::newRow("99") << qint64(99) << true << false << "一般"
                            << "99 ms" << false << "99ms" << false;
        QTest::newRow("100") << qint64(100) << true << false << "较差"
                             << "100 ms" << false << "100ms" << false;
        QTest::newRow("owner relayed never shows relay") << qint64(120) << false << true << "较差"
                                                         << "120 ms" << false << "120ms" << false;
        // The list's indicator reads any negative value as offline; only -1 spares the relay mark.
        QTest::newRow("-5 relayed") << qint64(-5) << false << false << "良好"
                                    << "-5 ms" << true << "离线" << true;
    }
    void bands() {
        QFETCH(qint64, latency);
        QFETCH(bool, direct);
        QFETCH(bool, king);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(bool, relayLine);
        QFETCH(QString, indicator);
        QFETCH(bool, relayMark);
        LatencyStatusTooltip tip(latency, direct, king);
        QCOMPARE(tip.chipLabel()->text(), label);
        QCOMPARE(tip.valueLabel()->text(), value);
        QCOMPARE(tip.relayRow() != nullptr, relayLine);
        QCOMPARE(tip.warningRow() != nullptr, latency == -1);
        QCOMPARE(tip.legend() != nullptr, latency != -1);

        LatencyIndicator shown({310, 15});
        shown.setMember(latency, direct, king);
        QCOMPARE(shown.text(), indicator);
        QCOMPARE(!shown.relayMark()->isHidden(), relayMark);
    }

    void bandColours() {
        const LatencyColors &colors = tokens::room().latency;
        QCOMPARE(LatencyStatusTooltip::band(49).color, colors.good);
        QCOMPARE(LatencyStatusTooltip::band(50).color, colors.fair);
        QCOMPARE(LatencyStatusTooltip::band(100).color, colors.poor);
        QCOMPARE(LatencyStatusTooltip::band(-1).color, colors.unreachable);
    }
};

KIVO_TEST(TestLatencyStatusTooltip)
#include "test_latency_status_tooltip.moc"
