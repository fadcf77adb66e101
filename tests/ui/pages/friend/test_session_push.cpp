#include "test_registry.h"

#include "pages/friend/session_push.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QTest>
#include <limits>
#include <optional>

using namespace kivo;

// A conversation push names its session by text or number; a number past qint64 names none
// (a plain cast of it is undefined behaviour and matched a made-up id).
class TestSessionPush : public QObject {
    Q_OBJECT

private slots:
    void sessionIdOfAPush_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<std::optional<QString>>("id");
        const auto none = std::optional<QString>();
        QTest::newRow("text") << QJsonObject{{"sessionId", "s-7"}} << std::optional<QString>("s-7");
        QTest::newRow("whole number") << QJsonObject{{"sessionId", 42}} << std::optional<QString>("42");
        QTest::newRow("large id") << QJsonObject{{"sessionId", 9007199254740992.0}}
                                  << std::optional<QString>("9007199254740992");
        QTest::newRow("negative") << QJsonObject{{"sessionId", -5}} << std::optional<QString>("-5");
        QTest::newRow("absent") << QJsonObject{} << none;
        QTest::newRow("null") << QJsonObject{{"sessionId", QJsonValue::Null}} << none;
        QTest::newRow("past qint64") << QJsonObject{{"sessionId", 9.3e18}} << none;
        QTest::newRow("1e300") << QJsonObject{{"sessionId", 1e300}} << none;
        QTest::newRow("-1e308") << QJsonObject{{"sessionId", -1e308}} << none;
        QTest::newRow("infinity") << QJsonObject{{"sessionId", std::numeric_limits<double>::infinity()}} << none;
    }
    void sessionIdOfAPush() {
        QFETCH(QJsonObject, body);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(pushedSessionId(body), id);
    }
};

KIVO_TEST(TestSessionPush)
#include "test_session_push.moc"
