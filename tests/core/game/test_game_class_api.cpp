#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/game/game_class_api.h"
#include "services/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
QJsonObject gameClassApiParse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

const QByteArray kGame =
    R"("id":"g1","title":"t","icon":"i","background":"b","summary":"s","introduction":"x","gameClassId":"c1")";
} // namespace

// The catalogue client and its records.
class TestGameClassApi : public QObject, ApiTestBed {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    void searchQuery_data() {
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("query");
        QTest::newRow("search wins") << "c1"
                                     << "a&b"
                                     << "search=a%26b";
        QTest::newRow("blanks are searched as typed") << "c1"
                                                      << "  "
                                                      << "search=%20%20";
        QTest::newRow("class") << "c1"
                               << ""
                               << "gameClassId=c1";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void searchQuery() {
        QFETCH(QString, classId);
        QFETCH(QString, search);
        QFETCH(QString, query);
        server->setReply("GET", "/game/searchGameList",
                         FakeReply::ok(QJsonArray{gameClassApiParse("{" + kGame + "}")}));
        QCOMPARE(await(GameClassApi(*api).searchGameList(classId, search)).size(), 1);
        QCOMPARE(server->lastRequest("/game/searchGameList")->query.toString(QUrl::FullyEncoded), query);
    }

    void listsInReplyOrder() {
        server->setReply("GET", "/gameClass/getGameClass",
                         FakeReply::ok(QJsonArray{gameClassApiParse(R"({"id":"c2","name":"b"})"),
                                                  gameClassApiParse(R"({"id":"c1","name":"a"})")}));
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(QJsonArray{gameClassApiParse("{" + kGame + "}")}));
        server->setReply("GET", "/gameNotice/getNoticeList",
                         FakeReply::ok(QJsonArray{QJsonObject(), gameClassApiParse(R"({"id":"n2"})")}));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList",
                         FakeReply::ok(QJsonArray{
                             gameClassApiParse(R"({"gameId":"g1","gameTitle":"t","icon":"i","gameClassId":"c1"})")}));
        GameClassApi catalogue(*api);
        const auto classes = await(catalogue.getGameClasses());
        QCOMPARE(classes.size(), 2);
        QCOMPARE(classes.first().id, QStringLiteral("c2"));
        QCOMPARE(await(catalogue.getHotGames()).first().id, QStringLiteral("g1"));
        QCOMPARE(await(catalogue.getGameNotices()).last().id, QStringLiteral("n2"));
        QCOMPARE(await(catalogue.getRecentlyPlayedGames()).first().gameTitle, QStringLiteral("t"));
        for (const auto &request : server->requests()) {
            QCOMPARE(request.method, QStringLiteral("GET"));
            QVERIFY(request.query.isEmpty());
        }
    }

    // No partial list and no toast for a reply of the wrong shape.
    void badRepliesFailWhole_data() {
        QTest::addColumn<QJsonValue>("reply");
        QTest::newRow("no body") << QJsonValue(true);
        QTest::newRow("object") << QJsonValue(QJsonObject{{"list", QJsonArray()}});
        QTest::newRow("element not an object") << QJsonValue(QJsonArray{gameClassApiParse("{" + kGame + "}"), 3});
        QTest::newRow("game without background") << QJsonValue(QJsonArray{
            gameClassApiParse("{" + kGame + "}"),
            gameClassApiParse(
                R"({"id":"g2","title":"t","icon":"i","summary":"s","introduction":"x","gameClassId":"c1"})")});
    }
    void badRepliesFailWhole() {
        QFETCH(QJsonValue, reply);
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(reply));
        QVERIFY(awaitFailure<JsonError>(GameClassApi(*api).getHotGames()));
        QVERIFY(toasts->toasts.isEmpty());
    }

    void hotGameNumbers_data() {
        QTest::addColumn<QByteArray>("numbers");
        QTest::addColumn<qint64>("hot");
        QTest::addColumn<qint64>("playing");
        QTest::newRow("text and null") << QByteArray(R"(,"hot":"15","nowPlayNum":null)") << qint64(15) << qint64(0);
        QTest::newRow("numbers") << QByteArray(R"(,"hot":15,"nowPlayNum":3)") << qint64(15) << qint64(3);
        QTest::newRow("fraction and words")
            << QByteArray(R"(,"hot":12.5,"nowPlayNum":"many")") << qint64(0) << qint64(0);
        QTest::newRow("missing") << QByteArray() << qint64(0) << qint64(0);
    }
    void hotGameNumbers() {
        QFETCH(QByteArray, numbers);
        QFETCH(qint64, hot);
        QFETCH(qint64, playing);
        const HotGame game = HotGame::fromJson(gameClassApiParse("{" + kGame + numbers + "}"));
        QCOMPARE(game.hot, hot);
        QCOMPARE(game.nowPlayNum, playing);
        QCOMPARE(game.toGameInfo(), (GameInfo{"g1", "t", "i", "x", playing, hot}));
        QCOMPARE(game.toCarouselItem(), (CarouselGameItem{"g1", "t", "s", "b", "c1"}));
    }

    void otherRecords_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written"); // empty: reading fails
        QTest::newRow("notice: empty object")
            << "GameNotice" << QByteArray("{}")
            << QByteArray(
                   R"({"id":"","createTime":null,"createUser":null,"updateTime":null,"updateUser":null,"deletedAt":null,
                             "title":"","content":"","type":"","sort":0})");
        QTest::newRow("notice: sort as text")
            << "GameNotice"
            << QByteArray(R"({"id":"n1","title":"t","type":"link","sort":"3","createTime":"2024-05-01"})")
            << QByteArray(
                   R"({"id":"n1","createTime":"2024-05-01","createUser":null,"updateTime":null,"updateUser":null,"deletedAt":null,
                             "title":"t","content":"","type":"link","sort":3})");
        QTest::newRow("notice: numeric title fails") << "GameNotice" << QByteArray(R"({"title":5})") << QByteArray();
        QTest::newRow("notice: numeric audit text fails")
            << "GameNotice" << QByteArray(R"({"createTime":5})") << QByteArray();
        QTest::newRow("class") << "GameClass" << QByteArray(R"({"id":"c1","name":"a"})")
                               << QByteArray(R"({"id":"c1","name":"a"})");
        QTest::newRow("class: null name fails")
            << "GameClass" << QByteArray(R"({"id":"c1","name":null})") << QByteArray();
        QTest::newRow("recent") << "RecentGame"
                                << QByteArray(R"({"gameId":"g1","gameTitle":"t","icon":"i","gameClassId":"c1"})")
                                << QByteArray(R"({"gameId":"g1","gameTitle":"t","icon":"i","gameClassId":"c1"})");
        QTest::newRow("recent: missing icon fails")
            << "RecentGame" << QByteArray(R"({"gameId":"g1","gameTitle":"t","gameClassId":"c1"})") << QByteArray();
    }
    void otherRecords() {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        const QJsonObject input = gameClassApiParse(json);
        const auto read = [&record](const QJsonObject &o) {
            if (record == "GameNotice")
                return GameNotice::fromJson(o).toJson();
            if (record == "GameClass")
                return GameClass::fromJson(o).toJson();
            return RecentGame::fromJson(o).toJson();
        };
        if (written.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(JsonError, read(input));
            return;
        }
        QCOMPARE(read(input), gameClassApiParse(written));
    }

    void recentGameCard() {
        const RecentGame recent{"g1", "t", "i", "c1"};
        QCOMPARE(recent.toGameInfo(), (GameInfo{"g1", "t", "i", "", 0, 0}));
    }
};

KIVO_TEST(TestGameClassApi)
#include "test_game_class_api.moc"
