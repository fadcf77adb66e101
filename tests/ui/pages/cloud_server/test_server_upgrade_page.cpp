#include "server_order_fixture.h"
#include "test_registry.h"

#include "cloud_server/select_package/purchase_price_bar.h"
#include "cloud_server/server_manage/components/resource_lines_card.h"
#include "cloud_server/server_manage/upgrade/server_upgrade_page.h"
#include "cloud_server/server_manage/upgrade/upgrade_resource_row.h"
#include "cloud_server/server_manage/upgrade/upgrade_track.h"
#include "cloud_server/widgets/coupon_section.h"
#include "cloud_server/widgets/processor_node_selector.h"
#include "controls/app_button.h"
#include "tooltips/custom_tooltip.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

using Row = UpgradeResources::Index;

// The upgrade page: its start from the server, the rows' clamping by box and by drag, the maxima, the paused and
// latest-only pricing, the exact values of what was not changed, following the server and the reset after paying.
class TestServerUpgradePage : public QObject, ServerOrderFixture {
    Q_OBJECT

    static QString priceFor(const QUrlQuery &query) {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(query.queryItemValue("targetCpu"), query.queryItemValue("targetMemory"),
                 query.queryItemValue("targetDisk"), query.queryItemValue("userCouponId"));
    }
    void scriptPrices(int delayMs = 0) {
        server->setHandler("GET", "/servers/getUpgradationPrice", [delayMs](const RecordedRequest &request) {
            return FakeReply::ok(priceFor(request.query)).withDelay(delayMs);
        });
    }
    QList<RecordedRequest> prices() const { return server->requests("/servers/getUpgradationPrice"); }

    ServerUpgradePage *open(int delayMs = 0) {
        ServerUpgradeOptions options;
        options.priceDelayMs = delayMs;
        auto *page = new ServerUpgradePage(orderServices(), "s1", options);
        show(page);
        return page;
    }
    static QLineEdit *box(ServerUpgradePage *page, Row row) { return page->row(row)->box(); }
    static void type(QLineEdit *field, const QString &text) {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    // Presses at the knob and drags to x (from the track's left edge).
    static void drag(UpgradeTrack *track, qreal x) {
        const QPointF start = track->knobCentre();
        const QPointF to(x + UpgradeTrack::kKnobSize / 2.0, start.y());
        QMouseEvent press(QEvent::MouseButtonPress, start, track->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(track, &press);
        QMouseEvent move(QEvent::MouseMove, to, track->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(track, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, track->mapToGlobal(to), Qt::LeftButton, {}, {});
        QApplication::sendEvent(track, &release);
    }

private slots:
    void init() {
        QVERIFY(startOrderFixture());
        scriptPrices();
    }
    void cleanup() { stopOrderFixture(); }

    void startsFromTheServerWithoutAPrice() {
        listedServer({{"cpu", 150}, {"memory", 1536}, {"disk", 10240}});
        auto *page = open();
        const int expected[] = {2, 2, 10, 2, 1, 1};
        for (int i = 0; i < UpgradeResources::Count; ++i) {
            QCOMPARE(page->resources().at(Row(i)).current, expected[i]);
            QCOMPARE(page->resources().at(Row(i)).upgraded, expected[i]);
            QCOMPARE(box(page, Row(i))->text(), QString::number(expected[i]));
        }
        QVERIFY(page->currentCard()->lineTexts().contains("CPU核心: 2 核"));
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: ￥--"));
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        QTRY_VERIFY(!page->isLoadingNodes());
        QCOMPARE(prices().size(), 0);
        // The node is marked and cannot be picked.
        QCOMPARE(page->selectedNode().name, QStringLiteral("华东一区"));
        QCOMPARE(page->nodeSelector()->tooltip()->message(),
                 QStringLiteral("处理器变更将在后续版本推出，请联系客服进行人工升级。"));
    }

    void theBoxClampsWhatIsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("upgraded");
        QTest::newRow("below the present value") << "1"
                                                 << "2" << 2;
        QTest::newRow("above the maximum") << "20"
                                           << "8" << 8;
        QTest::newRow("within") << "5"
                                << "5" << 5;
        QTest::newRow("empty") << ""
                               << "" << 2;
    }
    void theBoxClampsWhatIsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, upgraded);
        listedServer();
        auto *page = open();
        type(box(page, Row::Cpu), typed);
        QCOMPARE(box(page, Row::Cpu)->text(), shown);
        QCOMPARE(page->resources().at(Row::Cpu).upgraded, upgraded);
        QCOMPARE(page->upgradedCard()->lineTexts().at(1), QStringLiteral("CPU核心: %1 核").arg(upgraded));
    }

    void aDragTakesTheValueUnderThePointerWithinRange() {
        listedServer();
        auto *page = open();
        UpgradeTrack *track = page->row(Row::Cpu)->track();
        const qreal w = track->trackWidth();
        drag(track, w * 0.5);
        QCOMPARE(page->resources().at(Row::Cpu).upgraded, 4);
        QCOMPARE(box(page, Row::Cpu)->text(), QStringLiteral("4"));
        drag(track, w * 0.1); // left of the present value: ignored
        QCOMPARE(page->resources().at(Row::Cpu).upgraded, 4);
        drag(track, w * 2);
        QCOMPARE(page->resources().at(Row::Cpu).upgraded, 8);
        QCOMPARE(track->knobCentre().x(), UpgradeTrack::kKnobSize / 2.0 + w);
    }

    void maximaAndTheRowsTheyAllow_data() {
        QTest::addColumn<QString>("dbMax");
        QTest::addColumn<int>("databases");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("zero maximum, nothing present") << "0" << 0 << 0 << true;
        QTest::newRow("maximum below the present value") << "0" << 1 << 0 << false;
        QTest::newRow("no maximum: 1.5 times the choice") << "" << 2 << 3 << true;
        QTest::newRow("not a number") << "许多" << 4 << 6 << true;
    }
    void maximaAndTheRowsTheyAllow() {
        QFETCH(QString, dbMax);
        QFETCH(int, databases);
        QFETCH(int, maximum);
        QFETCH(bool, enabled);
        auto record = listedServer({{"databaseLimit", databases}});
        record->node.dbMax = dbMax;
        provider->announceList();
        auto *page = open();
        const UpgradeResource &row = page->resources().at(Row::Databases);
        QCOMPARE(row.maximum(), maximum);
        QCOMPARE(page->row(Row::Databases)->isEnabled(), enabled);
        UpgradeTrack *track = page->row(Row::Databases)->track();
        if (maximum == 0) {
            QCOMPARE(track->endOf(row.current), 0.0);
            QCOMPARE(track->knobCentre().x(), UpgradeTrack::kKnobSize / 2.0);
        }
        // One keystroke: a fallback maximum follows the chosen value.
        type(box(page, Row::Databases), "9");
        QCOMPARE(page->resources().at(Row::Databases).upgraded, enabled ? maximum : databases);
    }

    void changesWithinThePauseAskOnceWithTheLastValues() {
        listedServer();
        auto *page = open(300);
        page->chooseValue(Row::Cpu, 3);
        page->chooseValue(Row::Cpu, 5);
        page->chooseValue(Row::Memory, 6);
        QVERIFY(page->isCalculating());
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: 价格计算中..."));
        QTRY_VERIFY(!page->isCalculating());
        QCOMPARE(prices().size(), 1);
        QCOMPARE(page->priceText(), QStringLiteral("5/6/20/"));
        QVERIFY(page->priceBar()->buyButton()->isActive());
    }

    void goingBackToThePresentValueReadsNone() {
        listedServer();
        auto *page = open(300);
        page->chooseValue(Row::Cpu, 4);
        page->chooseValue(Row::Cpu, 2);
        QVERIFY(!page->isCalculating());
        QCOMPARE(page->priceBar()->priceText(), QStringLiteral("价格: ￥--"));
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        // A coupon changes nothing while nothing differs.
        QTRY_COMPARE(page->couponSection()->cards().size(), 2);
        QTest::mouseClick(page->couponSection()->cards().at(0), Qt::LeftButton, {}, QPoint(30, 20));
        QCOMPARE(page->couponId(), QStringLiteral("k1"));
        QVERIFY(!page->isCalculating());
        QCOMPARE(prices().size(), 0);
    }

    void onlyTheLatestPriceCounts() {
        listedServer();
        auto *page = open();
        scriptPrices(300);
        page->chooseValue(Row::Cpu, 4);
        QTRY_COMPARE(server->requestCount("/servers/getUpgradationPrice"), 1);
        scriptPrices();
        page->chooseValue(Row::Cpu, 5);
        QTRY_COMPARE(page->staleReplies(), 1);
        QTRY_VERIFY(!page->isCalculating());
        QCOMPARE(page->priceText(), QStringLiteral("5/4/20/"));
        QVERIFY(page->priceBar()->buyButton()->isActive());
    }

    void nothingCanBeChosenUntilTheListHoldsTheServer() {
        auto *page = open();
        QVERIFY(!page->hasServer());
        for (int i = 0; i < UpgradeResources::Count; ++i)
            QVERIFY(!page->row(Row(i))->isEnabled());
        QVERIFY(!page->couponSection()->isEnabled());
        QVERIFY(!page->priceBar()->isEnabled());
        page->chooseValue(Row::Cpu, 10);
        QCOMPARE(page->resources().at(Row::Cpu).upgraded, 9);
        QVERIFY(!page->isCalculating());
        listedServer();
        QTRY_VERIFY(page->hasServer());
        QCOMPARE(page->resources().at(Row::Cpu).current, 2);
        QVERIFY(page->row(Row::Cpu)->isEnabled());
        QVERIFY(page->couponSection()->isEnabled());
        QCOMPARE(prices().size(), 0);
    }

    void whatWasNotChangedIsSentExactly_data() {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("memory");
        QTest::newRow("memory of a 1.5-core server") << QJsonObject{{"cpu", 150}} << int(Row::Memory) << 6 << "1.5"
                                                     << "6";
        QTest::newRow("memory of a 1.4-core server") << QJsonObject{{"cpu", 140}} << int(Row::Memory) << 6 << "1.4"
                                                     << "6";
        QTest::newRow("cores of a 1.5 GB server") << QJsonObject{{"memory", 1536}} << int(Row::Cpu) << 4 << "4"
                                                  << "1.5";
        QTest::newRow("disk of a 1000 MB server") << QJsonObject{{"memory", 1000}} << int(Row::Disk) << 30 << "2"
                                                  << "0.9765625";
    }
    void whatWasNotChangedIsSentExactly() {
        QFETCH(QJsonObject, plan);
        QFETCH(int, row);
        QFETCH(int, value);
        QFETCH(QString, cpu);
        QFETCH(QString, memory);
        listedServer(plan);
        auto *page = open();
        page->chooseValue(Row(row), value);
        QTRY_COMPARE(prices().size(), 1);
        const QUrlQuery query = prices().first().query;
        QCOMPARE(query.queryItemValue("targetCpu"), cpu);
        QCOMPARE(query.queryItemValue("targetMemory"), memory);
        QCOMPARE(query.queryItemValue("targetPort"), QStringLiteral("2"));
        QCOMPARE(query.queryItemValue("payType"), QStringLiteral("WeChat"));
    }

    void aChangeOfResourcesResetsTheRowsAndLiveUpdatesDoNot() {
        auto record = listedServer();
        auto *page = open(300);
        page->chooseValue(Row::Memory, 8);
        record->setRunningStatus(QStringLiteral("running"));
        record->cpuAbsolute = 50;
        provider->announce("s1", CloudServerStore::Status | CloudServerStore::Statistics);
        QCoreApplication::processEvents();
        QCOMPARE(page->resources().at(Row::Memory).upgraded, 8);
        record->memory = 6144;
        provider->announceList();
        QTRY_COMPARE(page->resources().at(Row::Memory).current, 6);
        QCOMPARE(page->resources().at(Row::Memory).upgraded, 6);
        QVERIFY(!page->resources().hasChanges());
        QVERIFY(!page->isCalculating());
    }

    // A live update, of this server or another, leaves the box the member is typing in as it is.
    void aLiveUpdateLeavesTheBoxBeingTyped_data() {
        QTest::addColumn<QString>("updated");
        QTest::newRow("this server") << "s1";
        QTest::newRow("another server") << "s2";
    }
    void aLiveUpdateLeavesTheBoxBeingTyped() {
        QFETCH(QString, updated);
        auto record = listedServer();
        auto other = CloudServer::fromJson(QJsonObject{{"id", "s2"}, {"name", "第二个服"}, {"state", "normal"}});
        provider->setServers({record, other});
        auto *page = open();
        QLineEdit *memory = box(page, Row::Memory);
        memory->setFocus();
        type(memory, "");
        QCOMPARE(memory->text(), QString());
        QSignalSpy notified(provider.get(), &CloudServerStore::statusChanged);
        (updated == "s1" ? record : other)->setRunningStatus(QStringLiteral("running"));
        provider->announce(updated, CloudServerStore::Status);
        QTRY_VERIFY(notified.count() > 0);
        QCOMPARE(memory->text(), QString());
        // What is typed next is taken as usual.
        QTest::keyClicks(memory, "6");
        QCOMPARE(memory->text(), QStringLiteral("6"));
        QCOMPARE(page->resources().at(Row::Memory).upgraded, 6);
        provider->announce(updated, CloudServerStore::Status);
        QTRY_VERIFY(notified.count() > 1);
        QCOMPARE(memory->text(), QStringLiteral("6"));
        QCOMPARE(page->upgradedCard()->lineTexts().at(2), QStringLiteral("运行内存: 6 G"));
    }

    void payingResetsThePageToTheRefreshedServer() {
        auto record = listedServer();
        server->setHandler("POST", "/cloudServerUpgradeOrder/saveUpgradeOrder", [](const RecordedRequest &request) {
            const QString payType = request.json()["payType"].toString();
            return FakeReply::ok(
                QJsonObject{{"qrCode", "pay://" + payType}, {"orderNo", "U-" + payType}, {"refreshSecond", 60}});
        });
        onRefresh = [this, record] {
            record->memory = 8192;
            provider->announceList();
        };
        auto *page = open();
        QTRY_COMPARE(page->couponSection()->cards().size(), 2);
        QTest::mouseClick(page->couponSection()->cards().at(1), Qt::LeftButton, {}, QPoint(30, 20));
        page->chooseValue(Row::Memory, 8);
        QTRY_VERIFY(page->canUpgrade());
        QTest::mouseClick(page->priceBar()->buyButton(), Qt::LeftButton);
        PaymentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = paymentDialog()));
        QCOMPARE(dialog->amount(), QStringLiteral("2/8/20/k2"));
        QTRY_COMPARE(server->requestCount("/cloudServerUpgradeOrder/saveUpgradeOrder"), 1);
        const QJsonValue order = server->requests("/cloudServerUpgradeOrder/saveUpgradeOrder").first().json();
        QCOMPARE(order["targetMemory"].toString(), QStringLiteral("8"));
        QCOMPARE(order["userCouponId"].toString(), QStringLiteral("k2"));
        payAndConfirm(dialog);
        QTRY_COMPARE(refreshes, 1);
        QTRY_COMPARE(page->resources().at(Row::Memory).current, 8);
        QCOMPARE(page->couponId(), QString());
        QCOMPARE(page->priceText(), QStringLiteral("--"));
        QVERIFY(!page->priceBar()->buyButton()->isActive());
        QTRY_COMPARE(server->requestCount("/nodes/getNodes"), 2);
    }
};

KIVO_TEST(TestServerUpgradePage)
#include "test_server_upgrade_page.moc"
