#include "game_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "pages/game/category_game_page.h"
#include "pages/game/game_card.h"
#include "pages/game/game_grid.h"

#include <QJsonArray>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestCategoryGamePage : public QObject, public GamePagesBed {
    Q_OBJECT

    std::unique_ptr<CategoryGamePage> makePage(const QString &classId, const QString &className,
                                               std::optional<QString> search = std::nullopt) {
        auto page =
            std::make_unique<CategoryGamePage>(classId, className, search, GameClassApi(*api), *navigator, *images);
        page->resize(1000, 800);
        page->show();
        return page;
    }

    static QStringList shownIds(const CategoryGamePage &page) {
        QStringList ids;
        for (GameCard *card : page.grid()->cards())
            ids.append(card->game().id);
        return ids;
    }

    // Answers each class or search with its games, after the given delay.
    void serve(const QHash<QString, QPair<QStringList, int>> &byKey) {
        server->setHandler("GET", "/game/searchGameList", [byKey](const RecordedRequest &request) {
            const QString key = request.query.hasQueryItem("search") ? "s:" + request.query.queryItemValue("search")
                                                                     : request.query.queryItemValue("gameClassId");
            const auto [ids, delay] = byKey.value(key);
            return FakeReply::ok(gamesJson(ids)).withDelay(delay);
        });
    }

private slots:
    void init() { QVERIFY(startGames()); }
    void cleanup() { stopGames(); }

    void emptyListSaysWhatWasLookedFor_data() {
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("text");
        QTest::newRow("search") << "search-game"
                                << "搜索：无此游戏"
                                << "无此游戏"
                                << "未找到相关游戏";
        QTest::newRow("class") << "c9"
                               << "模拟经营"
                               << ""
                               << "该分类暂无游戏";
    }
    void emptyListSaysWhatWasLookedFor() {
        QFETCH(QString, classId);
        QFETCH(QString, className);
        QFETCH(QString, search);
        QFETCH(QString, text);
        server->setReply("GET", "/game/searchGameList", FakeReply::ok(QJsonArray{}));
        auto page = makePage(classId, className, search.isEmpty() ? std::nullopt : std::optional(search));
        QCOMPARE(page->state(), CategoryGamePage::State::loading);
        QVERIFY(page->findChild<QWidget *>("hotGamesSkeleton")->isVisible());
        QTRY_COMPARE(page->state(), CategoryGamePage::State::empty);
        QCOMPARE(page->heading(), className);
        QCOMPARE(page->emptyText(), text);
        QVERIFY(page->findChild<QWidget *>("categoryEmptyText")->isVisible());
        const auto request = server->lastRequest("/game/searchGameList");
        QVERIFY(request);
        QCOMPARE(request->query.queryItemValue(search.isEmpty() ? "gameClassId" : "search"),
                 search.isEmpty() ? classId : search);
    }

    void failureShowsRetry() {
        server->setReply("GET", "/game/searchGameList", FakeReply::fail(500, "查询失败"));
        auto page = makePage("c1", "射击");
        QTRY_COMPARE(page->state(), CategoryGamePage::State::failed);
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"查询失败"});
        serve({{"c1", {{"g1", "g2"}, 0}}});
        auto *retry = page->findChild<QWidget *>("retryButton");
        QVERIFY(retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        QCOMPARE(shownIds(*page), (QStringList{"g1", "g2"}));
    }

    // The first class or search answers late; the second one's games stay on screen.
    void onlyTheLatestSwitchIsShown_data() {
        QTest::addColumn<QString>("firstId");
        QTest::addColumn<QString>("firstSearch");
        QTest::addColumn<QString>("secondId");
        QTest::addColumn<QString>("secondSearch");
        QTest::newRow("class switch") << "c1"
                                      << ""
                                      << "c2"
                                      << "";
        QTest::newRow("second search") << "search-game"
                                       << "方块"
                                       << "search-game"
                                       << "星海";
        QTest::newRow("class then search") << "c1"
                                           << ""
                                           << "search-game"
                                           << "星海";
    }
    void onlyTheLatestSwitchIsShown() {
        QFETCH(QString, firstId);
        QFETCH(QString, firstSearch);
        QFETCH(QString, secondId);
        QFETCH(QString, secondSearch);
        auto keyOf = [](const QString &id, const QString &search) { return search.isEmpty() ? id : "s:" + search; };
        constexpr int kLate = 300;
        serve(
            {{keyOf(firstId, firstSearch), {{"old1", "old2"}, kLate}}, {keyOf(secondId, secondSearch), {{"new1"}, 0}}});
        auto optional = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional(s); };
        auto page = makePage(firstId, "旧", optional(firstSearch));
        QTRY_COMPARE(server->requestCount("/game/searchGameList"), 1);
        page->setRoute(secondId, "新", optional(secondSearch));
        QCOMPARE(page->state(), CategoryGamePage::State::loading);
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        QCOMPARE(shownIds(*page), QStringList{"new1"});
        // A reply asked for after the late one arrives after it: by then the late one has been dropped.
        server->setReply("GET", "/probe", FakeReply::ok(QJsonValue(true)).withDelay(kLate * 2));
        auto probe = api->get("/probe");
        test::await(std::move(probe));
        QCOMPARE(shownIds(*page), QStringList{"new1"});
        QCOMPARE(page->heading(), QStringLiteral("新"));
        QCOMPARE(page->state(), CategoryGamePage::State::listing);
    }

    void sameClassAgainDoesNotReload() {
        serve({{"c1", {{"g1"}, 0}}});
        auto page = makePage("c1", "射击");
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        page->setRoute("c1", "射击", std::nullopt);
        QCOMPARE(page->state(), CategoryGamePage::State::listing);
        QCOMPARE(server->requestCount("/game/searchGameList"), 1);
    }

    void openedGameCarriesThePageClass_data() {
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("search");
        QTest::newRow("class") << "c1"
                               << "";
        QTest::newRow("search") << "search-game"
                                << "游戏";
    }
    void openedGameCarriesThePageClass() {
        QFETCH(QString, classId);
        QFETCH(QString, search);
        serve({{"c1", {{"g1"}, 0}}, {"s:游戏", {{"g1"}, 0}}});
        auto page = makePage(classId, "标题", search.isEmpty() ? std::nullopt : std::optional(search));
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        GameCard *card = page->grid()->cards().at(0);
        QTRY_VERIFY(card->isVisible());
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QCOMPARE(navigator->gone.size(), 1);
        QCOMPARE(navigator->gone[0].path, QStringLiteral("/games/rooms/g1"));
        QCOMPARE(navigator->gone[0].extra.value("gameClassId").toString(), classId);
        QCOMPARE(navigator->gone[0].extra.value("gameClassName").toString(), QStringLiteral("标题"));
    }
};

KIVO_TEST(TestCategoryGamePage)
#include "test_category_game_page.moc"
