#include "api_test_bed.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "api/cloud/cloud_server_cycle_api.h"
#include "api/cloud/cloud_server_integration_api.h"
#include "api/cloud/cloud_server_integration_like_api.h"
#include "api/cloud/eggs_api.h"
#include "api/cloud/nests_api.h"
#include "api/cloud/nodes_api.h"
#include "api/cloud/packages_api.h"
#include "api/cloud/user_coupon_api.h"
#include "services/api_exception.h"

#include <QTest>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

// The catalogue, coupon, mod-pack and like clients against the fake server.
class TestCloudCatalogueClients : public QObject, public ApiTestBed {
    Q_OBJECT

    enum Client { games, eggs, nodes, packages, cycles, coupons };
    static constexpr Client kClients[] = {games, eggs, nodes, packages, cycles, coupons};

    static QString path(Client client) {
        switch (client) {
        case games:
            return "/nests/getGames";
        case eggs:
            return "/eggs/getEggs/1";
        case nodes:
            return "/nodes/getNodes";
        case packages:
            return "/cloudServerPackage/getPackages";
        case cycles:
            return "/cloudServerCycle/getCycleList";
        case coupons:
            return "/userCoupon/getCoupons";
        }
        return {};
    }
    static QJsonObject sample(Client client) {
        switch (client) {
        case games:
            return {{"id", 1}, {"name", "mc"}, {"description", "方块世界"}, {"image", ""}};
        case eggs:
            return {{"id", 101}, {"author", "a"}, {"name", "原版"}, {"description", ""}, {"background", ""}};
        case nodes:
            return {{"id", 1}, {"name", "华东"}};
        case packages:
            return {{"id", "pkg-1"}, {"title", "入门"}, {"cpuModel", "x"}, {"cpu", 100},  {"memory", 2048},
                    {"disk", 10240}, {"port", 1},       {"proposal", "p"}, {"nodeId", 1}, {"nestId", 1}};
        case cycles:
            return {{"id", "c1"}, {"name", "月付"}, {"unit", "月"}, {"discount", "1"}, {"day", 30}, {"state", 1}};
        case coupons:
            return {{"id", "u1"},    {"validEnd", "2025"},     {"createTime", "2024"},
                    {"title", "券"}, {"condition", "nothing"}, {"discountAmount", "5"}};
        }
        return {};
    }
    qsizetype fetch(Client client) {
        switch (client) {
        case games:
            return await(NestsApi(*api).getGames()).size();
        case eggs:
            return await(EggsApi(*api).getEggs("1")).size();
        case nodes:
            return await(NodesApi(*api).getNodes(false)).size();
        case packages:
            return await(PackagesApi(*api).getPackages("1", 1)).size();
        case cycles:
            return await(CloudServerCycleApi(*api).getCycleList()).size();
        case coupons:
            return await(UserCouponApi(*api).getCoupons()).size();
        }
        return -1;
    }

private slots:
    void init() { QVERIFY(startApi()); }
    void cleanup() { stopApi(); }

    // Anything but a list is an empty list; in a list every element must read.
    void catalogueListRule_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("count"); // -1: the call fails
        QTest::newRow("false") << "false" << 0;
        QTest::newRow("object") << "object" << 0;
        QTest::newRow("number") << "number" << 0;
        QTest::newRow("no body") << "none" << 0;
        QTest::newRow("empty list") << "empty" << 0;
        QTest::newRow("two records") << "two" << 2;
        QTest::newRow("element not an object") << "scalar" << -1;
        QTest::newRow("element missing a key") << "bad" << -1;
    }
    void catalogueListRule() {
        QFETCH(QString, shape);
        QFETCH(int, count);
        for (const Client client : kClients) {
            const QJsonObject good = sample(client);
            QJsonObject bad = good;
            bad.remove(bad.keys().last());
            const QHash<QString, FakeReply> replies{{"false", FakeReply::ok(false)},
                                                    {"object", FakeReply::ok(good)},
                                                    {"number", FakeReply::ok(3)},
                                                    {"none", FakeReply::ok()},
                                                    {"empty", FakeReply::ok(QJsonArray{})},
                                                    {"two", FakeReply::ok(QJsonArray{good, good})},
                                                    {"scalar", FakeReply::ok(QJsonArray{good, 1})},
                                                    {"bad", FakeReply::ok(QJsonArray{good, bad})}};
            server->setReply("GET", path(client), replies.value(shape));
            if (count < 0)
                QVERIFY_THROWS_EXCEPTION(JsonError, fetch(client));
            else
                QCOMPARE(fetch(client), count);
        }
        QVERIFY(toasts->toasts.isEmpty());
    }

    void catalogueRequests() {
        server->setReply("GET", "/nodes/getNodes", FakeReply::ok(QJsonArray{}));
        server->setReply("GET", "/cloudServerPackage/getPackages", FakeReply::ok(QJsonArray{}));
        server->setReply("GET", "/eggs/getEggs/7", FakeReply::ok(QJsonArray{}));
        await(NodesApi(*api).getNodes(true));
        await(NodesApi(*api).getNodes(false));
        await(PackagesApi(*api).getPackages("2", 3));
        await(EggsApi(*api).getEggs("7"));
        const auto nodeQueries = server->requests("/nodes/getNodes");
        QCOMPARE(nodeQueries.at(0).query.query(), QStringLiteral("isUpgrade=true"));
        QCOMPARE(nodeQueries.at(1).query.query(), QStringLiteral("isUpgrade=false"));
        QCOMPARE(server->lastRequest("/cloudServerPackage/getPackages")->query.query(),
                 QStringLiteral("nodeId=3&nestId=2"));
        QCOMPARE(server->lastRequest("/eggs/getEggs/7")->query.query(), QString());
    }

    void integrationQuery_data() {
        QTest::addColumn<QVariant>("keyword");
        QTest::addColumn<QString>("query");
        QTest::newRow("none") << QVariant() << "currentPage=2&pageSize=10&nestId=1";
        QTest::newRow("empty") << QVariant("") << "currentPage=2&pageSize=10&nestId=1";
        QTest::newRow("blanks kept") << QVariant("  ") << "currentPage=2&pageSize=10&nestId=1&keyword=%20%20";
        QTest::newRow("text") << QVariant("空岛&x")
                              << "currentPage=2&pageSize=10&nestId=1&keyword=%E7%A9%BA%E5%B2%9B%26x";
    }
    void integrationQuery() {
        QFETCH(QVariant, keyword);
        QFETCH(QString, query);
        server->setReply("GET", "/cloudServerIntegration/getIntegration", FakeReply::ok(false));
        const std::optional<QString> typed =
            keyword.isValid() ? std::optional<QString>(keyword.toString()) : std::nullopt;
        await(CloudServerIntegrationApi(*api).getIntegration("1", typed, {2, 10}));
        QCOMPARE(server->lastRequest("/cloudServerIntegration/getIntegration")->query.query(QUrl::FullyEncoded), query);
    }

    void integrationBodies_data() {
        const QJsonObject pack{
            {"id", "integration-1"}, {"integrationName", "空岛"}, {"introduction", ""}, {"gameVersion", "1.20"},
            {"core", "paper"},       {"isTest", "false"},         {"like", 2},          {"step", 1},
            {"createTime", "2024"},  {"nicknameCode", "0001"},    {"headPortrait", ""}};
        QJsonObject badPack = pack;
        badPack["like"] = 2.5;
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("items"); // -1: the call fails
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<bool>("isNested");
        QTest::newRow("false") << FakeReply::ok(false) << 0 << 0 << false;
        QTest::newRow("no body") << FakeReply::ok() << -1 << 0 << false;
        QTest::newRow("list") << FakeReply::ok(QJsonArray{pack}) << -1 << 0 << false;
        QTest::newRow("page") << FakeReply::ok(QJsonObject{
                                     {"list", QJsonArray{pack, pack}}, {"isNested", true}, {"totalPages", 3}})
                              << 2 << 3 << true;
        QTest::newRow("bad pack") << FakeReply::ok(QJsonObject{{"list", QJsonArray{pack, badPack}}}) << -1 << 0
                                  << false;
    }
    void integrationBodies() {
        QFETCH(FakeReply, reply);
        QFETCH(int, items);
        QFETCH(int, totalPages);
        QFETCH(bool, isNested);
        server->setReply("GET", "/cloudServerIntegration/getIntegration", reply);
        CloudServerIntegrationApi packs(*api);
        if (items < 0) {
            QVERIFY_THROWS_EXCEPTION(JsonError, await(packs.getIntegration("1", std::nullopt, {1, 10})));
        } else {
            const auto page = await(packs.getIntegration("1", std::nullopt, {1, 10}));
            QCOMPARE(page.list.size(), items);
            QCOMPARE(page.totalPages, totalPages);
            QCOMPARE(page.isNested, isNested);
        }
        QVERIFY(toasts->toasts.isEmpty());
    }

    void likesPostWithoutBody() {
        server->setReply("POST", "/cloudServerIntegrationLike/doLike/42", FakeReply::ok());
        server->setReply("POST", "/cloudServerIntegrationLike/doStep/42", FakeReply::ok());
        CloudServerIntegrationLikeApi likes(*api);
        await(likes.doLike("42"));
        await(likes.doStep("42"));
        QCOMPARE(server->lastRequest("/cloudServerIntegrationLike/doLike/42")->body, QByteArray("{}"));
        QCOMPARE(server->lastRequest("/cloudServerIntegrationLike/doStep/42")->body, QByteArray("{}"));
    }
};

KIVO_TEST(TestCloudCatalogueClients)
#include "test_cloud_catalogue_clients.moc"
