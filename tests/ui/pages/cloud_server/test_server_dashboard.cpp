#include "delivered_sizes.h"
#include "object_census.h"
#include "server_manage_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/window_input.h"

#include "cloud_server/server_manage/components/resource_progress_bar.h"
#include "cloud_server/server_manage/console/terminal_view.h"
#include "cloud_server/server_manage/dashboard/console_card.h"
#include "cloud_server/server_manage/dashboard/cpu_usage_card.h"
#include "cloud_server/server_manage/dashboard/memory_usage_card.h"
#include "cloud_server/server_manage/dashboard/network_usage_card.h"
#include "cloud_server/server_manage/dashboard/server_dashboard_page.h"
#include "cloud_server/server_manage/dashboard/server_info_card.h"
#include "cloud_server/server_manage/dashboard/usage_chart.h"
#include "cloud_server/server_manage/dashboard/usage_series.h"
#include "theme/tokens/server_panel_colors.h"

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

namespace {

QString statsText(double cpu, qint64 memory, qint64 rx, qint64 tx) {
    const QJsonObject stats{{"uptime", 65000},
                            {"cpu_absolute", cpu},
                            {"memory_bytes", memory},
                            {"disk_bytes", 1048576},
                            {"network", QJsonObject{{"rx_bytes", rx}, {"tx_bytes", tx}}}};
    return QString::fromUtf8(QJsonDocument(stats).toJson(QJsonDocument::Compact));
}

} // namespace

// The dashboard: the information card's figures, the console card and the live charts.
class TestServerDashboard : public QObject, ServerManageFixture {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() { stopFixture(); }

    void cpuValueAndColour_data() {
        QTest::addColumn<double>("used");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("band");
        QTest::newRow("150 of 200") << 150.0 << qint64(200) << "75.00%"
                                    << "high";
        QTest::newRow("150 of 100") << 150.0 << qint64(100) << "100.00%"
                                    << "full";
        QTest::newRow("limit 0") << 150.0 << qint64(0) << "0.00%"
                                 << "low";
    }
    void cpuValueAndColour() {
        QFETCH(double, used);
        QFETCH(qint64, limit);
        QFETCH(QString, text);
        QFETCH(QString, band);
        auto record = makeServer("s1");
        record->cpu = limit;
        setOfflineServers({record});
        record->cpuAbsolute = used;
        provider->announce("s1", CloudServerStore::Statistics);
        CpuUsageCard card(services(), "s1");
        QCOMPARE(card.valueText(), text);
        const auto &c = tokens::serverPanel();
        QCOMPARE(card.valueColor(), band == "low" ? c.barLow[0] : band == "high" ? c.barHigh[0] : c.barFull[0]);
        QVERIFY(!std::isnan(card.chart()->points(0).last().y()));
        ServerInfoCard info(services(), "s1");
        if (limit == 0)
            QCOMPARE(info.usage("CPU占用:")->bar()->filledWidth(), 0.0);
    }

    void memoryValueAndDetail() {
        auto record = makeServer("s1");
        setOfflineServers({record});
        record->memoryBytes = 536870912;
        provider->announce("s1", CloudServerStore::Statistics);
        MemoryUsageCard card(services(), "s1");
        QCOMPARE(card.valueText(), QString("50.0%"));
        QCOMPARE(card.valueColor(), tokens::serverPanel().barLow[0]);
        QCOMPARE(card.detailText(), QString("512 MB / 1024 MB"));
    }

    void seriesKeepsTheLastTwentySamples() {
        UsageSeries series;
        for (int i = 1; i <= 25; ++i)
            series.sample(i);
        QCOMPARE(series.points().size(), 20);
        for (int x = 0; x < 20; ++x)
            QCOMPARE(series.points().at(x), QPointF(x, x + 6));
    }

    void networkUnitFollowsTheNewestSample() {
        auto record = connectedServer();
        NetworkUsageCard card(services(), "s1");
        daemon->sendEvent("stats", {statsText(1, 1, 2048, 500)});
        QTRY_COMPARE(card.unit(), QString("KB/s"));
        QCOMPARE(card.uploadText(), QString("上传: 0.49 KB/s"));
        QCOMPARE(card.downloadText(), QString("下载: 2.00 KB/s"));
        daemon->sendEvent("stats", {statsText(1, 1, 2048, 3 * 1048576)});
        QTRY_COMPARE(card.unit(), QString("MB/s"));
        const QList<QPointF> upload = card.chart()->points(0);
        QCOMPARE(upload.last().y(), 3.0);
        QVERIFY(qAbs(upload.at(18).y() - 500.0 / 1048576.0) < 1e-12);
        QCOMPARE(card.axisMax(), 10.0); // 3 × 1.2 stays under the floor of 10
    }

    void zeroTrafficAxisRunsToTen() {
        NetworkUsageCard card(services(), "s1");
        QCOMPARE(card.axisMax(), 10.0);
        QCOMPARE(card.chart()->yAxis()->tickInterval(), 2.0);
        QCOMPARE(card.chart()->points(0).size(), 20);
    }

    void expiryText_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << QDateTime(QDate(2025, 3, 7), QTime(8, 5, 9)) << "2025-03-07 08:05:09";
        QTest::newRow("year not padded") << QDateTime(QDate(987, 11, 21), QTime(23, 0, 0)) << "987-11-21 23:00:00";
        QTest::newRow("unknown") << QDateTime() << "--";
    }
    void expiryText() {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(ServerInfoCard::expiryText(time), text);
    }

    void infoCardShowsTheRecordAndCopiesTheAddress() {
        auto record = makeServer("s1");
        setOfflineServers({record});
        auto *card = new ServerInfoCard(services(), "s1");
        show(card);
        QCOMPARE(card->value("服务器名称:"), QString("测试服务器"));
        QCOMPARE(card->value("到期时间:"), QString("2025-03-07 08:05:09"));
        QCOMPARE(card->value("运行时间:"), QString("未运行"));
        QCOMPARE(card->usage("运行内存:")->text(), QString("0 MB / 1 GB"));
        QTest::mouseClick(card->addressLabel(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QString("127.0.0.1:25565"));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{"已复制到剪贴板"});
    }

    void onlyThisServersStatsAddAPoint() {
        auto record = connectedServer();
        auto other = makeServer("s2");
        auto *page = new ServerDashboardPage(services(), "s1");
        show(page);
        daemon->sendEvent("stats", {statsText(50, 1048576, 1, 1)});
        QTRY_COMPARE(page->cpuCard()->sampleCount(), 1);
        // Console output and another server's statistics notify the provider but add no point.
        for (int i = 0; i < 5; ++i)
            daemon->sendEvent("console output", {QStringLiteral("line %1").arg(i)});
        QTRY_VERIFY(
            provider->terminal("s1") &&
            provider->terminal("s1")->text({0, 0}, {provider->terminal("s1")->rowCount() - 1, 80}).contains("line 4"));
        provider->announce("s2", CloudServerStore::Statistics);
        QCoreApplication::processEvents();
        QCOMPARE(page->cpuCard()->sampleCount(), 1);
        QCOMPARE(page->memoryCard()->sampleCount(), 1);
        daemon->sendEvent("stats", {statsText(100, 1048576, 1, 1)});
        QTRY_COMPARE(page->cpuCard()->sampleCount(), 2);
        QCOMPARE(page->cpuCard()->chart()->points(0).last().y(), 50.0);
        QCOMPARE(page->cpuCard()->chart()->points(0).at(18).y(), 25.0);
        QCOMPARE(page->networkCard()->sampleCount(), 2);
    }

    void consoleCardShowsTheSameTerminal() {
        auto record = connectedServer();
        auto *page = new ServerDashboardPage(services(), "s1");
        show(page);
        QTRY_VERIFY(provider->terminal("s1"));
        QTRY_COMPARE(page->consoleCard()->terminalColumn().view->model(), provider->terminal("s1"));
        QTest::mouseClick(page->consoleCard()->detailsButton(), Qt::LeftButton);
        QCOMPARE(navigator->paths, QStringList{"/cloud-server/manage/s1/console"});
    }

    void chartPointsShowTheirValueOnHover_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("text");
        // The newest sample is 50 %; the line rises to it from the last start point.
        QTest::newRow("near the newest sample") << QPointF(18.8, 40) << "50.00%";
        QTest::newRow("a start point on the flat line") << QPointF(2, 0) << "0.00%";
    }
    void chartPointsShowTheirValueOnHover() {
        QFETCH(QPointF, point);
        QFETCH(QString, text);
        auto record = connectedServer();
        auto *page = new ServerDashboardPage(services(), "s1");
        show(page);
        daemon->sendEvent("stats", {statsText(100, 1048576, 1, 1)});
        UsageChart *chart = page->cpuCard()->chart();
        QTRY_COMPARE(page->cpuCard()->sampleCount(), 1);
        chart->ensureVisible(chart->sceneRect());
        page->findChild<QScrollArea *>()->ensureWidgetVisible(chart);
        // Moves over the point until the chart (animated for a moment) answers.
        int jiggle = 0;
        const auto hoverAndRead = [&] {
            const QPoint at = chart->mapFromScene(chart->chart()->mapToPosition(point, chart->line(0))) +
                              QPoint(0, (jiggle++ % 2) ? -1 : 0);
            QTest::mouseMove(chart->viewport(), at);
            return chart->tooltipText();
        };
        QTRY_COMPARE(hoverAndRead(), text);
    }

    // The usage charts go with the window that shows them, also while a new sample animates: every chart made for
    // the page has an owner.
    void theChartsGoWithTheWindow() {
        ObjectCensus census;
        connectedServer();
        auto *page = new ServerDashboardPage(services(), "s1");
        show(page);
        daemon->sendEvent("stats", {statsText(100, 1048576, 1, 1)});
        QTRY_COMPARE(page->cpuCard()->sampleCount(), 1);
        QCOMPARE(census.alive<QChart>(), 3);
        // As the client ends: its window goes.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(census.alive<QChart>(), 0);
    }

    void wheelOverAChartScrollsThePage() {
        connectedServer();
        auto *page = new ServerDashboardPage(services(), "s1");
        show(page);
        auto *scroll = page->findChild<QScrollArea *>();
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QWidget *chart = page->cpuCard()->chart();
        QTRY_VERIFY(chart->isVisible());
        wheelAt(window.get(), chart->mapTo(window.get(), chart->rect().center()), -120);
        QTRY_VERIFY(scroll->verticalScrollBar()->value() > 0);
    }

    void chartAreaIsNotOutlinedAlongItsBaseline() {
        connectedServer();
        auto *page = new ServerDashboardPage(services(), "s1");
        show(page);
        UsageChart *chart = page->cpuCard()->chart();
        // Painted where the points are, not somewhere along the animation.
        chart->chart()->setAnimationOptions(QChart::NoAnimation);
        for (int i = 1; i <= 3; ++i) {
            daemon->sendEvent("stats", {statsText(100, 1048576, 1, 1)});
            QTRY_COMPARE(page->cpuCard()->sampleCount(), i);
        }
        QTRY_COMPARE(chart->line(0)->at(17).y(), 50.0);
        const QImage shot = chart->grab().toImage();
        // Under the last three samples the line runs at 50 %: the baseline carries no stroke of its colour.
        const QPoint base = chart->mapFromScene(chart->chart()->mapToPosition(QPointF(18.5, 0), chart->line(0)));
        const QColor stroke = tokens::serverPanel().cpuLine[0];
        for (int dy : {-1, 0}) {
            const QColor c = shot.pixelColor(base + QPoint(0, dy));
            const int distance = std::abs(c.red() - stroke.red()) + std::abs(c.green() - stroke.green()) +
                                 std::abs(c.blue() - stroke.blue());
            QVERIFY2(distance > 150, qPrintable(c.name()));
        }
    }

    // The game's picture behind the column is handed to it at the size it covers, never whole.
    void theGamePictureIsHeldAtTheSizeItCovers() {
        server->setReply("GET", "/pictures/game.png",
                         FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(server->origin() + "/pictures/game.png");
        const DeliveredSizes delivered(*images, address);
        auto record = makeServer("s1");
        record->nest.image = address.toString();
        setOfflineServers({record});
        auto *page = new ServerDashboardPage(services(), "s1");
        show(page);
        QWidget *backdrop = page->findChild<QScrollArea *>()->widget();
        const qreal dpr = backdrop->devicePixelRatioF();
        const auto shownSize = [&] { return QSize(qCeil(backdrop->width() * dpr), qCeil(backdrop->height() * dpr)); };
        QTRY_VERIFY(!delivered.sizes().isEmpty() && delivered.sizes().constLast() == shownSize());
        const QSizeF bound = QSizeF(backdrop->size()).expandedTo(window->size());
        QVERIFY2(delivered.beyond(bound, dpr).isEmpty(), qPrintable(delivered.beyond(bound, dpr)));
    }

    void unknownServerShowsItsTexts() {
        auto *page = new ServerDashboardPage(services(), "missing");
        show(page);
        QVERIFY(page->infoCard()->showsUnknown());
        QVERIFY(page->consoleCard()->showsUnknown());
        QCOMPARE(page->nameText(), QString());
        QCOMPARE(page->cpuCard()->chart()->points(0).size(), 20);
    }
};

KIVO_TEST(TestServerDashboard)
#include "test_server_dashboard.moc"
