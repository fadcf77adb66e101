#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"

#include "api/user/user_api.h"
#include "app/main_window.h"
#include "app/overlay_host.h"
#include "frame/tour/app_tutorial_guide.h"
#include "pages/game/carousel_announcement_section.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_card.h"
#include "pages/game/game_grid.h"
#include "pages/game/game_page.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/recent_games_section.h"
#include "pages/game/rooms/create_room_dialog.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "services/api_service.h"
#include "services/preferences.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"
#include "widgets/form/app_button.h"
#include "widgets/form/app_text_field.h"

#include <QDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The games tab against the development server, in the dark and light themes, saved under
// tests/gallery/ of the build tree for a look.
class TestGameGallery : public QObject {
    Q_OBJECT

    DevServerProcess devServer;
    AppServicesFixture app;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<MainWindow> window;

    static bool picturesLoaded(const GameGrid *grid) {
        for (const GameCard *card : grid->cards())
            if (card->pictureState() == GamePicture::State::loading)
                return false;
        return !grid->cards().isEmpty();
    }

    void shoot(const QString &name) {
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/gallery");
        QVERIFY(QDir().mkpath(folder));
        for (const auto &[type, suffix] : {std::pair{ThemeType::dark, "dark"}, std::pair{ThemeType::light, "light"}}) {
            ThemeProvider::instance().setThemeType(type);
            AppStyle::applyTheme(ThemeProvider::instance().theme());
            QCoreApplication::processEvents();
            QVERIFY(window->grab().save(QDir(folder).filePath(name + "_" + suffix + ".png")));
        }
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        const QString origin = devServer.start();
        QVERIFY(!origin.isEmpty());
        app.build(origin + "/api", QString(origin).replace("http://", "ws://") + "/ws");
        app.core->preferences.setValue(AppTutorialGuide::kShownKey, true);
        AppStyle::install();
        const QJsonObject payload =
            await(UserApi(app.core->api).pwdLogin(QStringLiteral("13800138000"), QStringLiteral("kivo1234")));
        await(app.core->user.saveUserInfo(payload));

        window = std::make_unique<MainWindow>();
        window->resize(1280, 800);
        OverlayHost::setMain(window->overlayHost());
        router =
            std::make_unique<AppRouter>(AppRoutes::build(*app.services),
                                        [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        Navigator::install(router.get());
        window->setScreen(router->rootWidget());
        window->show();
    }
    void cleanupTestCase() {
        ThemeProvider::instance().setThemeType(ThemeType::dark);
        if (window) {
            await(app.core->user.logout());
            Navigator::install(nullptr);
            OverlayHost::setMain(nullptr);
            window.reset();
            router.reset();
        }
        app.tearDown();
    }

    void hotGamesPage() {
        router->go(QStringLiteral("/games/hot-game"), QVariantMap{{"className", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(qobject_cast<HotGamePage *>(router->currentPage()));
        auto *page = qobject_cast<HotGamePage *>(router->currentPage());
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        QTRY_VERIFY(!page->recentLoading());
        auto *recent = qobject_cast<RecentGamesSection *>(page->recentSection());
        QVERIFY(recent && recent->isVisible());
        QTRY_VERIFY(!recent->picturesPending());
        QTRY_COMPARE(page->carouselSection()->noticeState(), CarouselAnnouncementSection::NoticeState::listed);
        QTRY_VERIFY(picturesLoaded(page->grid()));
        auto *frame = window->findChild<GamePage *>();
        QTRY_COMPARE(frame->barState(), GamePage::BarState::shown);
        QCOMPARE(frame->navItems().size(), 6);
        shoot(QStringLiteral("games_hot"));
    }

    void searchPage() {
        auto *frame = window->findChild<GamePage *>();
        QVERIFY(frame);
        frame->searchField()->setFocus();
        QTest::keyClicks(frame->searchField(), QStringLiteral("a"));
        frame->searchField()->clear();
        frame->searchField()->insert(QStringLiteral("方块"));
        QTest::keyClick(frame->searchField(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<CategoryGamePage *>(router->currentPage()));
        auto *page = qobject_cast<CategoryGamePage *>(router->currentPage());
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        QCOMPARE(page->heading(), QStringLiteral("搜索：方块"));
        QTRY_VERIFY(picturesLoaded(page->grid()));
        shoot(QStringLiteral("games_search"));

        // A class from the bar keeps the page and shows that class.
        QTest::mouseClick(frame->navItem("c2"), Qt::LeftButton);
        QTRY_COMPARE(page->heading(), QStringLiteral("生存建造"));
        QCOMPARE(router->currentPage(), page);
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        QTRY_VERIFY(picturesLoaded(page->grid()));
        shoot(QStringLiteral("games_category"));
    }

    void roomsPage() {
        router->go(QStringLiteral("/games/rooms/g1"), QVariantMap{{"gameTitle", QStringLiteral("方块世界")},
                                                                  {"gameClassId", "hot-game"},
                                                                  {"gameClassName", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(qobject_cast<GameRoomsPage *>(router->currentPage()));
        auto *page = qobject_cast<GameRoomsPage *>(router->currentPage());
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        QTRY_VERIFY(page->rooms().size() >= 2);
        QTRY_VERIFY(page->countersShown() && page->roomCountText() != QStringLiteral("0 房间"));
        shoot(QStringLiteral("games_rooms"));

        QTest::mouseClick(page->findChild<AppButton *>("roomsCreate"), Qt::LeftButton);
        QTRY_VERIFY(window->findChild<CreateRoomDialog *>());
        auto *dialog = window->findChild<CreateRoomDialog *>();
        QTRY_VERIFY(dialog->isVisible());
        // The card's entry effect is removed once it stands still.
        QTRY_VERIFY(!dialog->panel()->graphicsEffect());
        shoot(QStringLiteral("games_rooms_create"));
        dialog->close();
    }
};

KIVO_TEST(TestGameGallery)
#include "test_game_gallery.moc"
