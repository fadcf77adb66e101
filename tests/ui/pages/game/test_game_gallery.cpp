#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "api/user/user_api.h"
#include "app/main_window.h"
#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "dialogs/overlay_dialog.h"
#include "frame/tour/app_tutorial_guide.h"
#include "models/game/game_room_info.h"
#include "overlay/overlay_host.h"
#include "pages/game/carousel_announcement_section.h"
#include "pages/game/category_game_page.h"
#include "pages/game/game_card.h"
#include "pages/game/game_grid.h"
#include "pages/game/game_page.h"
#include "pages/game/hot_game_page.h"
#include "pages/game/recent_games_section.h"
#include "pages/game/room/room_detail_page.h"
#include "pages/game/rooms/create_room_dialog.h"
#include "pages/game/rooms/edit_room_dialog.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "pages/game/rooms/join_room_by_id_dialog.h"
#include "pages/game/rooms/password_input_dialog.h"
#include "routes/app_router.h"
#include "routes/app_routes.h"
#include "services/api_service.h"
#include "services/preferences.h"
#include "services/user/user_service.h"
#include "style/app_style.h"
#include "theme/theme_provider.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The games tab against the development server, in the dark and light themes, saved under
// tests/gallery/ of the build tree for a look.
class TestGameGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    static bool picturesLoaded(const GameGrid *grid) {
        for (const GameCard *card : grid->cards())
            if (card->pictureState() == GamePicture::State::loading)
                return false;
        return !grid->cards().isEmpty();
    }

    void shoot(const QString &name) { QVERIFY(ui.shoot(name)); }

    // Opens the dialog, waits until its card stands still and shoots it.
    void shootDialog(OverlayDialog *dialog, const QString &name) {
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        QTRY_VERIFY(!dialog->panel()->graphicsEffect());
        shoot(name);
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void hotGamesPage() {
        ui.router->go(QStringLiteral("/games/hot-game"), QVariantMap{{"className", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(qobject_cast<HotGamePage *>(ui.router->currentPage()));
        auto *page = qobject_cast<HotGamePage *>(ui.router->currentPage());
        QTRY_COMPARE(page->state(), HotGamePage::State::shown);
        QTRY_VERIFY(!page->recentLoading());
        auto *recent = qobject_cast<RecentGamesSection *>(page->recentSection());
        QVERIFY(recent && recent->isVisible());
        QTRY_VERIFY(!recent->picturesPending());
        QTRY_COMPARE(page->carouselSection()->noticeState(), CarouselAnnouncementSection::NoticeState::listed);
        QTRY_VERIFY(picturesLoaded(page->grid()));
        auto *frame = ui.window->findChild<GamePage *>();
        QTRY_COMPARE(frame->barState(), GamePage::BarState::shown);
        QCOMPARE(frame->navItems().size(), 6);
        shoot(QStringLiteral("games_hot"));
    }

    void searchPage() {
        auto *frame = ui.window->findChild<GamePage *>();
        QVERIFY(frame);
        frame->searchField()->setFocus();
        QTest::keyClicks(frame->searchField(), QStringLiteral("a"));
        frame->searchField()->clear();
        frame->searchField()->insert(QStringLiteral("方块"));
        QTest::keyClick(frame->searchField(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<CategoryGamePage *>(ui.router->currentPage()));
        auto *page = qobject_cast<CategoryGamePage *>(ui.router->currentPage());
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        QCOMPARE(page->heading(), QStringLiteral("搜索：方块"));
        QTRY_VERIFY(picturesLoaded(page->grid()));
        shoot(QStringLiteral("games_search"));

        // A class from the bar keeps the page and shows that class.
        QTest::mouseClick(frame->navItem("c2"), Qt::LeftButton);
        QTRY_COMPARE(page->heading(), QStringLiteral("生存建造"));
        QCOMPARE(ui.router->currentPage(), page);
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        QTRY_VERIFY(picturesLoaded(page->grid()));
        shoot(QStringLiteral("games_category"));
    }

    void roomsPage() {
        ui.router->go(QStringLiteral("/games/rooms/1"), QVariantMap{{"gameTitle", QStringLiteral("方块世界")},
                                                                    {"gameClassId", "hot-game"},
                                                                    {"gameClassName", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(qobject_cast<GameRoomsPage *>(ui.router->currentPage()));
        auto *page = qobject_cast<GameRoomsPage *>(ui.router->currentPage());
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        QTRY_VERIFY(page->rooms().size() >= 2);
        QTRY_VERIFY(page->countersShown() && page->roomCountText() != QStringLiteral("0 房间"));
        shoot(QStringLiteral("games_rooms"));

        QTest::mouseClick(page->findChild<AppButton *>("roomsCreate"), Qt::LeftButton);
        QTRY_VERIFY(ui.window->findChild<CreateRoomDialog *>());
        auto *dialog = ui.window->findChild<CreateRoomDialog *>();
        QTRY_VERIFY(dialog->isVisible());
        // The card's entry effect is removed once it stands still.
        QTRY_VERIFY(!dialog->panel()->graphicsEffect());
        shoot(QStringLiteral("games_rooms_create"));
        dialog->close();
    }

    void roomDialogs() {
        auto *page = qobject_cast<GameRoomsPage *>(ui.router->currentPage());
        QVERIFY(page);
        auto submit = [](QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
        auto *byNumber = new JoinRoomByIdDialog(page, submit);
        byNumber->submit(); // the empty number shows its error
        shootDialog(byNumber, QStringLiteral("games_rooms_join_by_number"));
        byNumber->close();

        auto *password = new PasswordInputDialog(page, [](QString) -> QCoro::Task<void> { co_return; });
        shootDialog(password, QStringLiteral("games_rooms_password"));
        password->close();

        const GameRoomInfo room = await(GameRoomsApi(ui.app.core->api).getRoomInfo(page->rooms().first().id));
        auto *edit = new EditRoomDialog(page, GameRoomsApi(ui.app.core->api), ui.app.services->toaster, room);
        shootDialog(edit, QStringLiteral("games_rooms_edit"));
        edit->close();
    }

    // A second search from the search page reaches it: the page asks again and shows the new heading.
    void aSecondSearchReachesTheSearchPage() {
        ui.router->go(QStringLiteral("/games/hot-game"), QVariantMap{{"className", QStringLiteral("热门游戏")}});
        QTRY_VERIFY(qobject_cast<HotGamePage *>(ui.router->currentPage()));
        auto *frame = ui.window->findChild<GamePage *>();
        QVERIFY(frame);
        auto search = [&](const QString &text) {
            frame->searchField()->setFocus();
            frame->searchField()->selectAll();
            // Chinese comes from an input method, as a commit, not from key presses.
            QInputMethodEvent typed;
            typed.setCommitString(text);
            QCoreApplication::sendEvent(frame->searchField(), &typed);
            QTest::keyClick(frame->searchField(), Qt::Key_Return);
        };
        search(QStringLiteral("zzz"));
        QTRY_VERIFY(qobject_cast<CategoryGamePage *>(ui.router->currentPage()));
        const QPointer<CategoryGamePage> page = qobject_cast<CategoryGamePage *>(ui.router->currentPage());
        QTRY_COMPARE(page->heading(), QStringLiteral("搜索：zzz"));
        QTRY_COMPARE(page->state(), CategoryGamePage::State::empty);

        search(QStringLiteral("方块"));
        QTRY_COMPARE(page->heading(), QStringLiteral("搜索：方块"));
        QTRY_COMPARE(page->state(), CategoryGamePage::State::listing);
        QVERIFY(page->grid()->cards().size() >= 1);
        QCOMPARE(ui.router->currentPage(), page.data());
    }

    // A game's room list and a room page are pages of their own beside the games frame; the list's own title
    // bar leads back to the class it was opened from.
    void roomPagesShowOutsideTheGamesFrame_data() {
        QTest::addColumn<bool>("roomPage");
        QTest::newRow("room list") << false;
        QTest::newRow("room page") << true;
    }
    void roomPagesShowOutsideTheGamesFrame() {
        QFETCH(bool, roomPage);
        ui.router->go(QStringLiteral("/games/c2"), QVariantMap{{"className", QStringLiteral("生存建造")}});
        QTRY_VERIFY(qobject_cast<CategoryGamePage *>(ui.router->currentPage()));
        auto *category = qobject_cast<CategoryGamePage *>(ui.router->currentPage());
        QTRY_COMPARE(category->state(), CategoryGamePage::State::listing);
        QTRY_VERIFY(picturesLoaded(category->grid()));
        QTest::mouseClick(category->grid()->cards().first(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<GameRoomsPage *>(ui.router->currentPage()));
        const QPointer<GameRoomsPage> rooms = qobject_cast<GameRoomsPage *>(ui.router->currentPage());
        QTRY_COMPARE(rooms->state(), GameRoomsPage::State::listing);
        QWidget *shown = rooms;
        if (roomPage) {
            // Where the join ends: the room's page.
            await(GameRoomsApi(ui.app.core->api)
                      .joinRoom(QStringLiteral("room-1"), QStringLiteral("z-demo"), std::nullopt));
            ui.router->go(QStringLiteral("/games/room-detail/room-1"));
            QTRY_VERIFY(qobject_cast<RoomDetailPage *>(ui.router->currentPage()));
            shown = ui.router->currentPage();
        }

        // No games header, class bar or search around the page.
        QTRY_VERIFY(shown->isVisible());
        for (const GamePage *frame : ui.window->findChildren<GamePage *>()) {
            QVERIFY(!frame->isAncestorOf(shown));
            QVERIFY(!frame->isVisible());
        }
        if (roomPage) {
            await(GameRoomUsersApi(ui.app.core->api).exitRoom());
            return;
        }
        // The list's own title bar at the top of the page, with its back arrow.
        auto *back = rooms->findChild<QWidget *>(QStringLiteral("roomsBack"));
        QVERIFY(back && back->isVisible());
        QVERIFY(back->mapTo(rooms.data(), QPoint(0, 0)).y() < 40);
        QTRY_VERIFY(rooms->countersShown());
        shoot(QStringLiteral("games_rooms_own_page"));

        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CategoryGamePage *>(ui.router->currentPage()));
        auto *again = qobject_cast<CategoryGamePage *>(ui.router->currentPage());
        QCOMPARE(again->classId(), QStringLiteral("c2"));
        QCOMPARE(again->heading(), QStringLiteral("生存建造"));
        auto *frame = ui.window->findChild<GamePage *>();
        QTRY_VERIFY(frame && frame->isVisible() && frame->isAncestorOf(again));
        QTRY_COMPARE(frame->barState(), GamePage::BarState::shown);
        QVERIFY(frame->navItem(QStringLiteral("c2"))->property("selected").toBool());
    }
};

KIVO_TEST(TestGameGallery)
#include "test_game_gallery.moc"
