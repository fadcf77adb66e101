#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "pages/game/clipboard_invite_hook.h"
#include "pages/game/room/game_path_dialog.h"
#include "pages/game/rooms/game_rooms_page.h"
#include "pages/game/widgets/game_invite_dialog.h"
#include "services/window_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// The clipboard invitation, the game path dialog and the room list's empty and error views against the
// development server, in both themes, under tests/gallery/ of the build tree.
class TestShareGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    GameRoomsPage *openRooms(const QString &gameId) {
        ui.router->go("/games/rooms/" + gameId, QVariantMap{{"gameTitle", QStringLiteral("方块世界")}});
        if (!QTest::qWaitFor([this] { return qobject_cast<GameRoomsPage *>(ui.router->currentPage()); },
                             ::kivo::test::kWaitBoundMs))
            return nullptr;
        return qobject_cast<GameRoomsPage *>(ui.router->currentPage());
    }

    template <typename T> T *settledDialog() {
        T *dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = ui.window->findChild<T *>();
                return dialog && dialog->isVisible() && !dialog->panel()->graphicsEffect();
            },
            ::kivo::test::kWaitBoundMs);
        return shown ? dialog : nullptr;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() {
        QGuiApplication::clipboard()->clear();
        ui.stop();
    }

    void clipboardInvitation() {
        GameRoomsPage *page = openRooms("1");
        QVERIFY(page);
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        // The focus hook as the main window has it.
        ClipboardInviteHook hook(*ui.app.services, ui.window.get());
        QGuiApplication::clipboard()->setText(QStringLiteral("来柯沃开黑\n::roomshare:KV000002:Gx7q::"));
        ui.app.services->windows.notifyFocusListeners();
        auto *dialog = settledDialog<GameInviteDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->rowValue(QStringLiteral("房间名称：")), QStringLiteral("老玩家专属"));
        QVERIFY(!dialog->isBarrierDismissible());
        QVERIFY(ui.shoot("games_invite"));
        dialog->close(false);
        // The same invitation is not offered twice.
        ui.app.services->windows.notifyFocusListeners();
        QTRY_VERIFY(!ui.window->findChild<GameInviteDialog *>());
    }

    void gamePathDialog() {
        GameRoomInfo room;
        room.id = "room-1";
        room.gameId = "g1";
        ui.app.core->gamePaths.saveGamePathSettings("g1", "C:/Games/Blocks/blocks.exe", QString("-windowed -fps 60"));
        auto shown = showGamePathDialog(ui.window.get(), room, &ui.app.core->gamePaths, &ui.app.services->toaster);
        auto *dialog = settledDialog<GamePathDialog>();
        QVERIFY(dialog);
        QVERIFY(ui.shoot("games_path_dialog"));
        dialog->close();
        QCOMPARE(await(std::move(shown)), std::optional<bool>());
    }

    void emptyRoomList() {
        GameRoomsPage *page = openRooms("2");
        QVERIFY(page);
        QTRY_COMPARE(page->state(), GameRoomsPage::State::empty);
        QVERIFY(ui.shoot("games_rooms_empty"));
    }

    // Last: the server goes away.
    void failedRoomList() {
        GameRoomsPage *page = openRooms("1");
        QVERIFY(page);
        QTRY_COMPARE(page->state(), GameRoomsPage::State::listing);
        ui.devServer.stop();
        page->refresh();
        QTRY_COMPARE(page->state(), GameRoomsPage::State::failed);
        QVERIFY(ui.shoot("games_rooms_error"));
    }
};

KIVO_TEST(TestShareGallery)
#include "test_share_gallery.moc"
