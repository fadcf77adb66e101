#include "game_fixture.h"
#include "test_registry.h"

#include "controls/app_text_field.h"
#include "navigation/route_state.h"
#include "pages/game/game_page.h"

#include <QJsonArray>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestGamePage : public QObject, public GamePagesBed {
    Q_OBJECT

    std::unique_ptr<GamePage> makePage(const QString &path = QStringLiteral("/games/hot-game")) {
        auto page = std::make_unique<GamePage>(GameClassApi(*api), *navigator);
        RouteState state;
        state.path = path;
        page->setRouteState(state);
        page->resize(1200, 700);
        page->show();
        return page;
    }

    static QStringList labels(const GamePage &page) {
        QStringList out;
        for (QWidget *item : page.navItems())
            out.append(item->objectName().mid(QStringLiteral("navItem_").size()));
        return out;
    }

private slots:
    void init() { QVERIFY(startGames()); }
    void cleanup() { stopGames(); }

    void failedLoadOffersRetryThatShowsTheClasses() {
        server->setReply("GET", "/gameClass/getGameClass", FakeReply::fail(500, "分类服务维护中"));
        auto page = makePage();
        QCOMPARE(page->barState(), GamePage::BarState::loading);
        QTRY_COMPARE(page->barState(), GamePage::BarState::failed);
        QVERIFY(page->retryButton()->isVisible());
        QCOMPARE(toasts->texts(ToastType::error), QStringList{"分类服务维护中"});

        server->setReply("GET", "/gameClass/getGameClass",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "c1"}, {"name", "射击"}},
                                                  QJsonObject{{"id", "c2"}, {"name", "竞速"}}}));
        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        QCOMPARE(page->barState(), GamePage::BarState::loading);
        QTRY_COMPARE(page->barState(), GamePage::BarState::shown);
        QCOMPARE(labels(*page), (QStringList{"hot-game", "c1", "c2"}));
        QVERIFY(page->navItem("hot-game")->isVisible());
        QVERIFY(!page->retryButton()->isVisible());
        QCOMPARE(server->requestCount("/gameClass/getGameClass"), 2);
    }

    void malformedReplyFailsWithoutToast() {
        server->setReply("GET", "/gameClass/getGameClass", FakeReply::ok(QJsonArray{QJsonObject{{"id", "c1"}}}));
        auto page = makePage();
        QTRY_COMPARE(page->barState(), GamePage::BarState::failed);
        QVERIFY(toasts->toasts.isEmpty());
    }

    void selectedItemFollowsThePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("selected"); // "" for none
        QTest::newRow("hot") << "/games/hot-game"
                             << "hot-game";
        QTest::newRow("class") << "/games/c1"
                               << "c1";
        QTest::newRow("search") << "/games/search-game"
                                << "";
        QTest::newRow("room list") << "/games/rooms/g1"
                                   << "";
    }
    void selectedItemFollowsThePath() {
        QFETCH(QString, path);
        QFETCH(QString, selected);
        server->setReply("GET", "/gameClass/getGameClass",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "c1"}, {"name", "射击"}}}));
        auto page = makePage(path);
        QTRY_COMPARE(page->barState(), GamePage::BarState::shown);
        QCOMPARE(page->currentClassId(), path.section('/', 2, 2));
        for (QWidget *item : page->navItems())
            QCOMPARE(item->property("selected").toBool(), item->objectName() == QStringLiteral("navItem_") + selected);
    }

    void tappingAnItemNavigatesWithItsLabel() {
        server->setReply("GET", "/gameClass/getGameClass",
                         FakeReply::ok(QJsonArray{QJsonObject{{"id", "c1"}, {"name", "射击"}}}));
        auto page = makePage("/games/c1");
        QTRY_COMPARE(page->barState(), GamePage::BarState::shown);
        // Also the item already selected navigates again.
        QTest::mouseClick(page->navItem("c1"), Qt::LeftButton);
        QTest::mouseClick(page->navItem("hot-game"), Qt::LeftButton);
        QCOMPARE(navigator->gone.size(), 2);
        QCOMPARE(navigator->gone[0].path, QStringLiteral("/games/c1"));
        QCOMPARE(navigator->gone[0].extra.value("className").toString(), QStringLiteral("射击"));
        QCOMPARE(navigator->gone[1].path, QStringLiteral("/games/hot-game"));
        QCOMPARE(navigator->gone[1].extra.value("className").toString(), QStringLiteral("热门游戏"));
    }

    void emptyClassListShowsOnlyHotGames() {
        server->setReply("GET", "/gameClass/getGameClass", FakeReply::ok(QJsonArray{}));
        auto page = makePage();
        QTRY_COMPARE(page->barState(), GamePage::BarState::shown);
        QCOMPARE(labels(*page), QStringList{"hot-game"});
    }

    void searchTakesTheTextAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("navigates");
        QTest::newRow("empty does nothing") << "" << false;
        QTest::newRow("blanks are searched") << "  " << true;
        QTest::newRow("text with a trailing blank") << "mc " << true;
    }
    void searchTakesTheTextAsTyped() {
        QFETCH(QString, typed);
        QFETCH(bool, navigates);
        server->setReply("GET", "/gameClass/getGameClass", FakeReply::ok(QJsonArray{}));
        auto page = makePage();
        QTest::keyClicks(page->searchField(), typed);
        QTest::keyClick(page->searchField(), Qt::Key_Return);
        QCOMPARE(navigator->gone.size(), navigates ? 1 : 0);
        if (!navigates)
            return;
        QCOMPARE(navigator->gone[0].path, QStringLiteral("/games/search-game"));
        QCOMPARE(navigator->gone[0].extra.value("className").toString(), QStringLiteral("搜索：") + typed);
        QCOMPARE(navigator->gone[0].extra.value("search").toString(), typed);
        QCOMPARE(page->searchField()->text(), typed); // the text stays
    }

    void classesLoadOncePerVisit() {
        server->setReply("GET", "/gameClass/getGameClass", FakeReply::ok(QJsonArray{}));
        auto page = makePage();
        QTRY_COMPARE(page->barState(), GamePage::BarState::shown);
        RouteState state;
        state.path = "/games/c2";
        page->setRouteState(state);
        QCOMPARE(page->currentClassId(), QStringLiteral("c2"));
        QCOMPARE(server->requestCount("/gameClass/getGameClass"), 1);
    }
};

KIVO_TEST(TestGamePage)
#include "test_game_page.moc"
