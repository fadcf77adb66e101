#include "delivered_sizes.h"
#include "fake_api_server.h"
#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"
#include "ui/recording_navigator.h"

#include "cloud_server/select_game_page.h"
#include "cloud_server/widgets/cloud_server_metrics.h"
#include "cloud_server/widgets/column_grid.h"
#include "cloud_server/widgets/load_state_view.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
cloud::Game game(qint64 id, const QString &name, const QString &description) {
    return {id, name, description, QString()};
}
} // namespace

// The game picker: its one load, the local search, errors and where a card leads.
class TestSelectGamePage : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;
    std::unique_ptr<KitWindow> kit;

    SelectGamePage *open() {
        auto *page = new SelectGamePage(app.purchase(), {}, kit->window.get());
        page->resize(1000, 700);
        page->show();
        return page;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.listen());
        app.build(server);
    }
    void cleanupTestCase() { app.tearDown(); }
    void init() {
        server.clearRequests();
        server.setReply("GET", "/nests/getGames",
                        FakeReply::ok(QJsonArray{
                            QJsonObject{{"id", 3}, {"name", "blockworld"}, {"description", "方块世界"}, {"image", ""}},
                            QJsonObject{{"id", 4}, {"name", "terra"}, {"description", "泰拉 探险"}, {"image", ""}},
                            QJsonObject{{"id", 5}, {"name", "wild"}, {"description", "荒野求生"}, {"image", ""}}}));
        kit = std::make_unique<KitWindow>();
    }
    void cleanup() { kit.reset(); }

    void searchTable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("empty: all") << "" << QList<qint64>{3, 4, 5};
        QTest::newRow("capitals find lower-case names") << "TERRA" << QList<qint64>{4};
        QTest::newRow("by description") << "荒野" << QList<qint64>{5};
        QTest::newRow("a blank matches only texts with one") << " " << QList<qint64>{4};
        QTest::newRow("two blanks match none") << "  " << QList<qint64>{};
        QTest::newRow("no match") << "zzz" << QList<qint64>{};
    }
    void searchTable() {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        const QList<cloud::Game> games{game(3, "blockworld", "方块世界"), game(4, "terra", "泰拉 探险"),
                                       game(5, "wild", "荒野求生")};
        QList<qint64> found;
        for (const cloud::Game &g : SelectGamePage::filterGames(games, text))
            found.append(g.id);
        QCOMPARE(found, ids);
    }

    void theSearchIsLocalAndClearingShowsEveryGame() {
        auto *page = open();
        QCOMPARE(page->stateView()->state(), LoadStateView::State::loading);
        QTRY_COMPARE(page->grid()->items().size(), 3);
        QTest::keyClicks(page->searchField(), "zzz");
        QCOMPARE(page->stateView()->state(), LoadStateView::State::empty);
        QCOMPARE(page->stateView()->emptyLabel()->text(), QStringLiteral("未找到匹配的游戏"));
        page->searchField()->clear();
        QCOMPARE(page->stateView()->state(), LoadStateView::State::content);
        QCOMPARE(page->grid()->items().size(), 3);
        QCOMPARE(server.requestCount("/nests/getGames"), 1);
    }

    void aFailureOffersRetryAndNoGamesReadEmpty() {
        server.setReply("GET", "/nests/getGames", FakeReply::fail(500, "服务器错误"));
        auto *page = open();
        QTRY_COMPARE(page->stateView()->state(), LoadStateView::State::error);
        QVERIFY(page->stateView()->errorLabel()->text().startsWith(QStringLiteral("获取游戏列表失败: ")));
        server.setReply("GET", "/nests/getGames", FakeReply::ok(false));
        QTest::mouseClick(page->stateView()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page->stateView()->state(), LoadStateView::State::empty);
        QCOMPARE(page->stateView()->emptyLabel()->text(), QStringLiteral("暂无可用游戏"));
    }

    // A game's picture is handed to its card no larger than the card paints it (grown under the pointer), never
    // whole to be scaled at every paint; it still fills the card's picture.
    void aGamesPictureIsHeldAtTheSizeItIsShown() {
        server.setReply("GET", "/pictures/game.png",
                        FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(server.origin() + "/pictures/game.png");
        const DeliveredSizes delivered(app.purchase().images, address);
        server.setReply(
            "GET", "/nests/getGames",
            FakeReply::ok(QJsonArray{QJsonObject{
                {"id", 3}, {"name", "blockworld"}, {"description", "方块世界"}, {"image", address.toString()}}}));
        auto *page = open();
        QTRY_COMPARE(page->grid()->items().size(), 1);
        QTRY_COMPARE(page->settledPictures(), 1);
        QWidget *card = page->grid()->items().at(0);
        const qreal factor = card->width() / qreal(cloud_metrics::kGameCardWidth);
        const QPoint inPicture(
            card->width() / 2,
            qRound((cloud_metrics::kGamePictureInset + cloud_metrics::kGamePictureHeight / 2.0) * factor));
        QCOMPARE(card->grab().toImage().pixelColor(inPicture), QColor(Qt::darkGreen));
        QVERIFY(!delivered.sizes().isEmpty());
        const qreal dpr = card->devicePixelRatioF();
        QVERIFY2(delivered.beyond(card->size(), dpr).isEmpty(), qPrintable(delivered.beyond(card->size(), dpr)));
    }

    void aCardLeadsToItsPurchasePage() {
        RecordingNavigator navigator;
        auto *page = open();
        QTRY_COMPARE(page->grid()->items().size(), 3);
        QTest::mouseClick(page->grid()->items().at(1), Qt::LeftButton);
        QCOMPARE(navigator.paths,
                 QStringList{"/cloud-server/select-package/4/%E6%B3%B0%E6%8B%89%20%E6%8E%A2%E9%99%A9"});
        QCOMPARE(SelectGamePage::packagePath(7, "a/b?c#d"),
                 QStringLiteral("/cloud-server/select-package/7/a%2Fb%3Fc%23d"));
    }
};

KIVO_TEST(TestSelectGamePage)
#include "test_select_game_page.moc"
