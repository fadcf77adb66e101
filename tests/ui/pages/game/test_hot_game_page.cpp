#include "delivered_sizes.h"
#include "game_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "controls/text_button.h"
#include "pages/game/carousel_announcement_section.h"
#include "pages/game/game_card.h"
#include "pages/game/game_carousel.h"
#include "pages/game/game_grid.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/recent_games_section.h"

#include <QJsonArray>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestHotGamePage : public QObject, public GamePagesBed {
    Q_OBJECT

    std::unique_ptr<HotGamePage> makePage() {
        auto page =
            std::make_unique<HotGamePage>(QStringLiteral("热门游戏"), GameClassApi(*api), *navigator, toaster, *images);
        page->resize(1100, 800);
        page->show();
        return page;
    }

    void serveNotices(const QJsonArray &notices) {
        server->setReply("GET", "/gameNotice/getNoticeList", FakeReply::ok(notices));
    }

    static QJsonArray recentJson() {
        return QJsonArray{QJsonObject{{"gameId", "g9"},
                                      {"gameTitle", "最近的游戏"},
                                      {"icon", "http://127.0.0.1:1/r.png"},
                                      {"gameClassId", "c2"}}};
    }

private slots:
    void init() {
        QVERIFY(startGames());
        navigator->path = HotGamePage::kPath;
        serveNotices({});
    }
    void cleanup() { stopGames(); }

    void hotFailureShowsOnlyTheErrorAndRetryKeepsTheRecentGames() {
        server->setReply("GET", "/game/getHotGames", FakeReply::fail(500, "服务器繁忙"));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(recentJson()));
        auto page = makePage();
        QCOMPARE(page->state(), HotGamePage::State::loading);
        QTRY_COMPARE(page->state(), HotGamePage::State::failed);
        QTRY_VERIFY(!page->recentLoading());
        QVERIFY(!page->carouselSection());
        auto *retry = page->findChild<QWidget *>("retryButton");
        QVERIFY(retry && retry->isVisible());

        server->setReply("GET", "/game/getHotGames", FakeReply::ok(gamesJson({"g1", "g2"})));
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(page->state(), HotGamePage::State::loading);
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        QVERIFY(page->recentSection() && page->recentSection()->isVisible());
        QVERIFY(page->recentSection()->findChild<QWidget *>("recentGameCard_g9"));
        QCOMPARE(server->requestCount("/gameUserPlay/getGameUserPlayList"), 1); // not asked again
        QCOMPARE(page->grid()->cards().size(), 2);
    }

    void recentStripHidesWhenEmpty() {
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(gamesJson({"g1"})));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(QJsonArray{}));
        auto page = makePage();
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        QTRY_VERIFY(!page->recentLoading());
        QVERIFY(!page->recentSection());
        QCOMPARE(page->grid()->cards().size(), 1);
    }

    // Recent games that did not load say so with "重试", which asks for them alone again.
    void recentStripFailureOffersRetry() {
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(gamesJson({"g1"})));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::fail(500, "x"));
        auto page = makePage();
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        QTRY_VERIFY(!page->recentLoading());
        QVERIFY(page->recentSection());
        auto *retry = page->recentSection()->findChild<TextButton *>(QStringLiteral("retryButton"));
        QVERIFY(retry);
        QTRY_VERIFY(retry->isVisible());
        QCOMPARE(page->grid()->cards().size(), 1);
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(QJsonArray{}));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(server->requestCount("/gameUserPlay/getGameUserPlayList"), 2);
        QTRY_VERIFY(!page->recentSection());
        QCOMPARE(server->requestCount("/game/getHotGames"), 1);
    }

    void cardsAndCarouselOpenTheRoomListAsHotGames() {
        QJsonArray games{gameJson("g1", "方块世界", "c2")};
        QJsonObject noPlayers = gameJson("g2", "星海突击");
        noPlayers.remove("nowPlayNum");
        games.append(noPlayers);
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(games));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(QJsonArray{}));
        auto page = makePage();
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        auto *card = page->grid()->cards().at(1);
        QCOMPARE(card->onlineText(), QStringLiteral("0人在线"));
        QTRY_VERIFY(card->isVisible());
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());

        GameCarousel *carousel = page->carouselSection()->carousel();
        QCOMPARE(carousel->currentIndex(), 0);
        QTest::mouseClick(carousel, Qt::LeftButton, {}, carousel->joinButtonRect().center().toPoint());

        QCOMPARE(navigator->gone.size(), 2);
        QCOMPARE(navigator->gone[0].path, QStringLiteral("/games/rooms/g2"));
        QCOMPARE(navigator->gone[0].extra.value("gameTitle").toString(), QStringLiteral("星海突击"));
        // The carousel's game belongs to class c2, but it opens as a hot game.
        QCOMPARE(navigator->gone[1].path, QStringLiteral("/games/rooms/g1"));
        for (const auto &go : navigator->gone) {
            QCOMPARE(go.extra.value("gameClassId").toString(), QStringLiteral("hot-game"));
            QCOMPARE(go.extra.value("gameClassName").toString(), QStringLiteral("热门游戏"));
        }
    }

    // The cards, the carousel and the recent strip are handed each picture at the size they paint it, never
    // whole: a large game picture is not decoded and scaled again for every view of it.
    void picturesAreHeldAtTheSizeTheyAreShown() {
        server->setReply("GET", "/pictures/icon.png",
                         FakeReply::raw(pngBytes({3000, 2000}, Qt::darkGreen), 200, "image/png"));
        server->setReply("GET", "/pictures/background.png",
                         FakeReply::raw(pngBytes({3000, 2000}, Qt::darkBlue), 200, "image/png"));
        const QUrl icon(server->origin() + "/pictures/icon.png");
        const QUrl background(server->origin() + "/pictures/background.png");
        const DeliveredSizes icons(*images, icon);
        const DeliveredSizes backgrounds(*images, background);
        QJsonObject game = gameJson("g1", QStringLiteral("方块世界"));
        game["icon"] = icon.toString();
        game["background"] = background.toString();
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(QJsonArray{game}));
        QJsonObject recent = recentJson().first().toObject();
        recent["icon"] = icon.toString();
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(QJsonArray{recent}));
        auto page = makePage();
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        QTRY_VERIFY(!page->recentLoading());
        QVERIFY(page->recentSection());

        GameCard *card = page->grid()->cards().at(0);
        QTRY_COMPARE(card->pictureState(), GamePicture::State::loaded);
        const int margin = GameCard::kMargin;
        QCOMPARE(card->grab().toImage().pixelColor(card->width() / 2, margin + 40), QColor(Qt::darkGreen));
        auto *recentCard = page->recentSection()->findChild<QWidget *>("recentGameCard_g9");
        QVERIFY(recentCard);
        QTRY_VERIFY(!static_cast<RecentGamesSection *>(page->recentSection())->picturesPending());
        QCOMPARE(recentCard->grab().toImage().pixelColor(recentCard->width() / 2, margin + 20), QColor(Qt::darkGreen));
        GameCarousel *carousel = page->carouselSection()->carousel();
        // The wash over the slide fades out towards the upper right.
        QTRY_COMPARE(carousel->grab().toImage().pixelColor(carousel->width() - 30, 30), QColor(Qt::darkBlue));

        QVERIFY(icons.sizes().size() >= 2); // the card's and the strip's
        const qreal dpr = card->devicePixelRatioF();
        QVERIFY2(icons.beyond(card->size(), dpr).isEmpty(), qPrintable(icons.beyond(card->size(), dpr)));
        QVERIFY(!backgrounds.sizes().isEmpty());
        QVERIFY2(backgrounds.beyond(carousel->size(), dpr).isEmpty(),
                 qPrintable(backgrounds.beyond(carousel->size(), dpr)));
    }

    void carouselTicksOnlyWhileItsRouteIsCurrent() {
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(gamesJson({"g1", "g2", "g3"})));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(QJsonArray{}));
        auto page = makePage();
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        GameCarousel *carousel = page->carouselSection()->carousel();
        navigator->path = QStringLiteral("/games/rooms/g1"); // another page on top
        carousel->tick();
        QVERIFY(!carousel->isAnimating());
        QCOMPARE(carousel->currentIndex(), 0);
        navigator->path = HotGamePage::kPath;
        carousel->tick();
        QVERIFY(carousel->isAnimating());
        QCOMPARE(carousel->currentIndex(), 1);
    }

    void noticePanelStatesAndRetry() {
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(QJsonArray{}));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(QJsonArray{}));
        server->setReply("GET", "/gameNotice/getNoticeList", FakeReply::fail(500, "公告服务不可用"));
        auto page = makePage();
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        // An empty hot list still shows the section, the heading and no cards.
        QVERIFY(page->findChild<QWidget *>("hotGamesHeading")->isVisible());
        QCOMPARE(page->grid()->cards().size(), 0);
        CarouselAnnouncementSection *section = page->carouselSection();
        QTRY_COMPARE(section->noticeState(), CarouselAnnouncementSection::NoticeState::failed);
        auto *retry = section->findChild<QWidget *>("noticeError")->findChild<QWidget *>("retryButton");
        QVERIFY(retry->isVisible());

        serveNotices(QJsonArray{QJsonObject{{"id", "n1"}, {"title", "维护通知"}, {"type", "banner"}}});
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(section->noticeState(), CarouselAnnouncementSection::NoticeState::listed);
        QCOMPARE(section->noticeRows().size(), 1);
        // A notice of another type is listed and does nothing when tapped.
        QTest::mouseClick(section->noticeRows()[0], Qt::LeftButton);
        QVERIFY(toasts->texts(ToastType::error) == QStringList{"公告服务不可用"});
    }

    void linkNoticesOpenOnlyWebAddresses_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("systemOpens");
        QTest::addColumn<bool>("reachesSystem");
        QTest::newRow("https") << "https://127.0.0.1/notice" << true << true;
        QTest::newRow("http upper-case scheme") << "HTTP://127.0.0.1/a" << true << true;
        QTest::newRow("system cannot open") << "http://127.0.0.1/a" << false << true;
        QTest::newRow("local file") << "file:///C:/Windows/system32/calc.exe" << true << false;
        QTest::newRow("share") << "\\\\127.0.0.1\\share\\x.exe" << true << false;
        QTest::newRow("script") << "javascript:alert(1)" << true << false;
        QTest::newRow("other program") << "ms-settings:privacy" << true << false;
        QTest::newRow("not an address") << "这不是地址" << true << false;
    }
    void linkNoticesOpenOnlyWebAddresses() {
        QFETCH(QString, content);
        QFETCH(bool, systemOpens);
        QFETCH(bool, reachesSystem);
        server->setReply("GET", "/game/getHotGames", FakeReply::ok(QJsonArray{}));
        server->setReply("GET", "/gameUserPlay/getGameUserPlayList", FakeReply::ok(QJsonArray{}));
        serveNotices(QJsonArray{QJsonObject{{"id", "n1"}, {"title", "链接"}, {"type", "link"}, {"content", content}}});
        auto page = makePage();
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        CarouselAnnouncementSection *section = page->carouselSection();
        QList<QUrl> asked;
        section->setLinkOpener([&](const QUrl &url) {
            asked.append(url);
            return systemOpens;
        });
        QTRY_COMPARE(section->noticeRows().size(), 1);
        QTest::mouseClick(section->noticeRows()[0], Qt::LeftButton);
        // Anything but a web address never reaches the system.
        QCOMPARE(asked.size(), reachesSystem ? 1 : 0);
        const QStringList errors = toasts->texts(ToastType::error);
        if (reachesSystem && systemOpens)
            QVERIFY(errors.isEmpty());
        else
            QCOMPARE(errors, QStringList{QStringLiteral("无法打开链接: ") + content});
    }
};

class TestGameCarousel : public QObject {
    Q_OBJECT

    ImageLoader images;

    std::unique_ptr<GameCarousel> makeCarousel(int count) {
        auto carousel = std::make_unique<GameCarousel>(images);
        QList<CarouselGameItem> items;
        for (int i = 0; i < count; ++i)
            items.append({QStringLiteral("g%1").arg(i), QStringLiteral("游戏%1").arg(i), {}, {}, "c1"});
        carousel->setItems(items);
        carousel->resize(700, 300);
        carousel->show();
        return carousel;
    }

private slots:
    void advancesOnItsIntervalAndWrapsAround() {
        auto carousel = makeCarousel(3);
        QCOMPARE(GameCarousel::kAdvanceMs, 3000);
        QVERIFY(carousel->isAutoAdvancing());
        carousel->setAdvanceInterval(5);
        // Three steps bring the first slide back.
        QTRY_COMPARE(carousel->currentIndex(), 1);
        QTRY_COMPARE(carousel->currentIndex(), 2);
        QTRY_COMPARE(carousel->currentIndex(), 0);
    }

    void pressingPausesAndReleasingResumes() {
        auto carousel = makeCarousel(3);
        carousel->setAdvanceInterval(60000);
        QTest::mousePress(carousel.get(), Qt::LeftButton, {}, QPoint(350, 100));
        QVERIFY(!carousel->isAutoAdvancing());
        carousel->tick(); // a tick that was already due does nothing while held
        QVERIFY(!carousel->isAnimating());
        QCOMPARE(carousel->currentIndex(), 0);
        QTest::mouseRelease(carousel.get(), Qt::LeftButton, {}, QPoint(350, 100));
        QVERIFY(carousel->isAutoAdvancing());
        carousel->tick();
        QCOMPARE(carousel->currentIndex(), 1);
    }

    void draggingMovesToTheNeighbourBothWays_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("index");
        QTest::newRow("left to the next") << -500 << 1;
        QTest::newRow("right wraps to the last") << 500 << 2;
        QTest::newRow("short drag snaps back") << -100 << 0;
    }
    void draggingMovesToTheNeighbourBothWays() {
        QFETCH(int, dx);
        QFETCH(int, index);
        auto carousel = makeCarousel(3);
        carousel->setAdvanceInterval(60000);
        QTest::mousePress(carousel.get(), Qt::LeftButton, {}, QPoint(100 + qMax(0, -dx), 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(100 + qMax(0, -dx) + dx, 100), carousel->mapToGlobal(QPointF(0, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(carousel.get(), &move);
        QTest::mouseRelease(carousel.get(), Qt::LeftButton, {}, QPoint(100 + qMax(0, -dx) + dx, 100));
        QCOMPARE(carousel->currentIndex(), index);
    }

    void emptyCarouselIgnoresTicks() {
        auto carousel = makeCarousel(0);
        carousel->tick();
        QCOMPARE(carousel->currentIndex(), -1);
        QVERIFY(!carousel->isAnimating());
    }
};

KIVO_TEST(TestHotGamePage)
KIVO_TEST(TestGameCarousel)
#include "test_hot_game_page.moc"
