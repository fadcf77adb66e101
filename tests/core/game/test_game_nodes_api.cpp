#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/game/game_nodes_api.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace kivo;
using namespace kivo::test;

namespace {

// One ping held open until the test answers it.
class PendingPing : public QObject {
    Q_OBJECT
signals:
    void answered(int ms);
};

// Pings that wait for the test to answer them, so the order of arrival is the test's choice.
class ScriptedPings {
public:
    GameNodesApi::Ping ping() {
        return [this](QString ip) -> QCoro::Task<int> { return wait(this, ip); };
    }
    void answer(const QString &ip, int ms) { emit pending.value(ip)->answered(ms); }
    QStringList started;

private:
    static QCoro::Task<int> wait(ScriptedPings *self, QString ip) {
        // Deleted later: the answer resumes this coroutine inside the gate's own signal.
        auto *gate = new PendingPing;
        self->pending.insert(ip, gate);
        self->started.append(ip);
        auto answer = qCoro(gate, &PendingPing::answered);
        const int ms = co_await answer;
        self->pending.remove(ip);
        gate->deleteLater();
        co_return ms;
    }
    QHash<QString, PendingPing *> pending;
};

QJsonObject node(int n) { return {{"id", QStringLiteral("n%1").arg(n)}, {"ip", QStringLiteral("127.0.0.%1").arg(n)}}; }

using Answers = QList<QPair<QString, int>>;

} // namespace

class TestGameNodesApi : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void bestNode_data() {
        QTest::addColumn<QJsonArray>("nodes");
        QTest::addColumn<Answers>("answers"); // in the order they arrive
        QTest::addColumn<QString>("chosen");  // empty: no node
        QTest::newRow("empty list") << QJsonArray() << Answers() << "";
        QTest::newRow("one node without a ping") << QJsonArray{node(2)} << Answers() << "n2";
        QTest::newRow("lowest time wins")
            << QJsonArray{node(2), node(3)} << Answers{{"127.0.0.2", 35}, {"127.0.0.3", 12}} << "n3";
        QTest::newRow("equal times: the earlier answer wins")
            << QJsonArray{node(2), node(3)} << Answers{{"127.0.0.3", 20}, {"127.0.0.2", 20}} << "n3";
        QTest::newRow("an unanswered node never wins")
            << QJsonArray{node(2), node(3), node(4)} << Answers{{"127.0.0.2", -1}, {"127.0.0.4", 40}, {"127.0.0.3", -1}}
            << "n4";
        QTest::newRow("no answer gives the first node")
            << QJsonArray{node(2), node(3)} << Answers{{"127.0.0.3", -1}, {"127.0.0.2", -1}} << "n2";
        QTest::newRow("9999 ms never counts")
            << QJsonArray{node(2), node(3)} << Answers{{"127.0.0.3", 9999}, {"127.0.0.2", -1}} << "n2";
    }
    void bestNode() {
        QFETCH(QJsonArray, nodes);
        QFETCH(Answers, answers);
        QFETCH(QString, chosen);
        server->setReply("GET", "/gameNodes/getGameNodes", FakeReply::ok(nodes));
        ScriptedPings pings;
        GameNodesApi api(*this->api, pings.ping());
        auto choosing = api.getBestNode();
        // Every ping is under way before any has answered.
        QTRY_COMPARE(pings.started.size(), answers.size());
        for (const auto &[ip, ms] : answers)
            pings.answer(ip, ms);
        const auto best = await(std::move(choosing));
        QCOMPARE(best ? best->id : QString(), chosen);
        if (best)
            QCOMPARE(best->ip, QStringLiteral("127.0.0.") + chosen.mid(1));
        QCOMPARE(pings.started.size(), answers.size());
    }

    void aFailedListGivesNoNode_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QJsonValue>("reply");
        QTest::newRow("server refuses") << true << QJsonValue();
        QTest::newRow("not a list") << false << QJsonValue(QJsonObject{{"list", QJsonArray{node(2)}}});
        QTest::newRow("node without ip") << false << QJsonValue(QJsonArray{node(2), QJsonObject{{"id", "n3"}}});
    }
    void aFailedListGivesNoNode() {
        QFETCH(bool, refused);
        QFETCH(QJsonValue, reply);
        server->setReply("GET", "/gameNodes/getGameNodes",
                         refused ? FakeReply::fail(500, "节点服务不可用") : FakeReply::ok(reply));
        ScriptedPings pings;
        QCOMPARE(await(GameNodesApi(*api, pings.ping()).getBestNode()), std::nullopt);
        QVERIFY(pings.started.isEmpty());
        // The REST client's toast is the only message.
        QCOMPARE(toasts->texts(ToastType::error), refused ? QStringList{"节点服务不可用"} : QStringList());
    }

    void aPingThatFailsCountsAsNoAnswer() {
        server->setReply("GET", "/gameNodes/getGameNodes", FakeReply::ok(QJsonArray{node(2), node(3)}));
        const GameNodesApi::Ping ping = [](QString ip) -> QCoro::Task<int> {
            if (ip.endsWith(QLatin1Char('2')))
                throw std::runtime_error("no ping program");
            co_return 30;
        };
        const auto results =
            await(GameNodesApi(*api, ping).pingNodes({GameNode{"n2", "127.0.0.2"}, GameNode{"n3", "127.0.0.3"}}));
        QCOMPARE(results, (GameNodesApi::PingResults{{"n2", -1}, {"n3", 30}}));
    }
};

KIVO_TEST(TestGameNodesApi)
#include "test_game_nodes_api.moc"
