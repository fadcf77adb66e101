#include "test_registry.h"

#include "platform/ping_runner.h"
#include "test_helpers.h"
#include "utils/network_utils.h"

#include <QStandardPaths>
#include <QTest>

using namespace kivo;

namespace {
// Replays a scripted outcome and records what it was asked to ping.
class ScriptedPingRunner final : public platform::PingRunner {
public:
    platform::PingOutcome outcome;
    QStringList pinged;
    QCoro::Task<platform::PingOutcome> ping(QString address) override {
        pinged << address;
        co_return outcome;
    }
};

platform::PingOutcome finished(int exitCode, const QString &output) {
    platform::PingOutcome o;
    o.started = true;
    o.exitCode = exitCode;
    o.output = output;
    return o;
}
} // namespace

class TestNetworkUtils : public QObject {
    Q_OBJECT

    ScriptedPingRunner runner;

private slots:
    void init() {
        runner = {};
        NetworkUtils::setPingRunner(&runner);
    }
    void cleanup() { NetworkUtils::setPingRunner(nullptr); }

    void parsesRecordedOutputs_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("ms");
        QTest::newRow("english =") << "Reply from 127.0.0.1: bytes=32 time=23ms TTL=128" << 23;
        QTest::newRow("english <1ms") << "Reply from 127.0.0.1: bytes=32 time<1ms TTL=128" << 1;
        QTest::newRow("english upper case") << "Reply from 127.0.0.1: bytes=32 TIME=7ms TTL=128" << 7;
        QTest::newRow("simplified =") << "来自 127.0.0.1 的回复: 字节=32 时间=15ms TTL=64" << 15;
        QTest::newRow("simplified <1ms") << "来自 127.0.0.1 的回复: 字节=32 时间<1ms TTL=64" << 1;
        QTest::newRow("traditional =") << "回覆自 127.0.0.1: 位元組=32 時間=8ms TTL=64" << 8;
        QTest::newRow("traditional <1ms") << "回覆自 127.0.0.1: 位元組=32 時間<1ms TTL=64" << 1;
        QTest::newRow("first match wins") << "time=5ms\ntime=9ms" << 5;
        QTest::newRow("iputils") << "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms" << 1;
        QTest::newRow("iputils rounds") << "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=12.6 ms" << 13;
        QTest::newRow("timed out") << "Request timed out." << -1;
        QTest::newRow("no number fits") << "time=99999999999ms" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void parsesRecordedOutputs() {
        QFETCH(QString, output);
        QFETCH(int, ms);
        QCOMPARE(NetworkUtils::parsePingOutput(output), ms);
        runner.outcome = finished(0, output);
        QCOMPARE(test::await(NetworkUtils::pingIp(QStringLiteral("127.0.0.1"))), ms);
    }

    void failuresGiveMinusOne() {
        // A host that does not answer in time: ping exits non-zero after its 2 s wait.
        runner.outcome = finished(1, QStringLiteral("1 packets transmitted, 0 received, 100% packet loss"));
        QCOMPARE(test::await(NetworkUtils::pingIp(QStringLiteral("127.0.0.9"))), -1);
        // Even an output with a time does not count when ping failed.
        runner.outcome = finished(1, QStringLiteral("time=3ms"));
        QCOMPARE(test::await(NetworkUtils::pingIp(QStringLiteral("127.0.0.9"))), -1);

        platform::PingOutcome notStarted;
        notStarted.error = QStringLiteral("No such file or directory");
        runner.outcome = notStarted;
        QTest::ignoreMessage(QtDebugMsg, "ping 错误: No such file or directory");
        QCOMPARE(test::await(NetworkUtils::pingIp(QStringLiteral("127.0.0.1"))), -1);
    }

    void onlyAddressesReachThePing_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pinged");
        QTest::newRow("ipv4") << "127.0.0.1" << true;
        QTest::newRow("ipv6") << "::1" << true;
        QTest::newRow("host name") << "localhost" << true;
        QTest::newRow("dotted host") << "relay-1.example.test" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("option") << "-f" << false;
        QTest::newRow("option with value") << "--help" << false;
        QTest::newRow("blank inside") << "127.0.0.1 -c 100" << false;
        QTest::newRow("leading blank") << " 127.0.0.1" << false;
        QTest::newRow("shell") << "127.0.0.1;reboot" << false;
        QTest::newRow("substitution") << "$(id)" << false;
        QTest::newRow("pipe") << "a|b" << false;
        QTest::newRow("hyphen label edge") << "a-.example" << false;
        QTest::newRow("newline") << "localhost\nfoo" << false;
    }
    void onlyAddressesReachThePing() {
        QFETCH(QString, address);
        QFETCH(bool, pinged);
        runner.outcome = finished(0, QStringLiteral("time=4ms"));
        QCOMPARE(test::await(NetworkUtils::pingIp(address)), pinged ? 4 : -1);
        QCOMPARE(runner.pinged, pinged ? QStringList{address} : QStringList{});
    }

    void systemPingOfLoopback() {
        NetworkUtils::setPingRunner(nullptr);
        if (QStandardPaths::findExecutable(QStringLiteral("ping")).isEmpty())
            QSKIP("the system ping (iputils-ping) is not installed");
        const int ms = test::await(NetworkUtils::pingIp(QStringLiteral("127.0.0.1")));
        QVERIFY2(ms >= 1 && ms < 2000, qPrintable(QString::number(ms)));
    }
};

KIVO_TEST(TestNetworkUtils)
#include "test_network_utils.moc"
