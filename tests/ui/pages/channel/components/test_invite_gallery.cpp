#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "api/game/game_rooms_api.h"
#include "controls/app_button.h"
#include "dialogs/overlay_dialog.h"
#include "pages/channel/channel_header.h"
#include "pages/channel/channel_page.h"
#include "pages/channel/components/invite_dialog.h"
#include "pages/channel/widgets/server_tree_view.h"
#include "pages/friend/widgets/friend_list.h"
#include "pages/game/room/invite_friend_dialog.h"
#include "pages/game/room/player_card_view.h"
#include "pages/game/room/room_detail_page.h"
#include "popups/context_menu_entry.h"

#include <QAbstractAnimation>
#include <QTabBar>
#include <QTest>
#include <QVariantAnimation>

using namespace kivo;
using namespace kivo::test;

namespace {

// The dialog's own fade-in has ended; spinners inside may turn on.
bool settled(const QWidget *dialog) {
    for (const auto *animation : dialog->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly))
        if (animation->state() == QAbstractAnimation::Running)
            return false;
    return true;
}

} // namespace

// The two invitation dialogs, opened as a member opens them, against the development server in both themes.
class TestInviteGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    void shoot(const QString &name) { QVERIFY(ui.shoot(name)); }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void serverInvitation() {
        ui.router->go(QStringLiteral("/channel/20001/30002"));
        ChannelPage *server = nullptr;
        QTRY_VERIFY((server = ui.window->findChild<ChannelPage *>()) && !server->isLoading());
        server->header()->showChannelMenu();
        ContextMenuEntry *entry = nullptr;
        const auto findEntry = [&] {
            for (auto *candidate : ui.window->findChildren<ContextMenuEntry *>())
                if (candidate->text() == QStringLiteral("邀请其他人"))
                    entry = candidate;
            return entry != nullptr;
        };
        QTRY_VERIFY(findEntry());
        QTest::mouseClick(entry, Qt::LeftButton);
        InviteDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = ui.window->findChild<InviteDialog *>()) && !dialog->isLoading());
        QVERIFY(dialog->inviteLink().endsWith(QStringLiteral("/invite/KIVO20001")));
        QTRY_VERIFY(!dialog->friendList()->isFirstLoad());
        const FriendInfo first = dialog->friendList()->friends().first();
        dialog->invite(first);
        QTRY_VERIFY(dialog->invited().contains(first.sessionId));
        QTRY_VERIFY(settled(dialog));
        shoot(QStringLiteral("invite_dialog"));
        dialog->close();
        QTRY_VERIFY(!ui.window->findChild<InviteDialog *>());
    }

    void roomInvitation() {
        await(
            GameRoomsApi(ui.app.core->api).joinRoom(QStringLiteral("room-1"), QStringLiteral("z-demo"), std::nullopt));
        ui.router->go(QStringLiteral("/games/room-detail/room-1"));
        RoomDetailPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<RoomDetailPage *>(ui.router->currentPage())) && page->roomInfo() &&
                    !page->users().isEmpty());
        QTest::mouseClick(page->cardView()->inviteItem(), Qt::LeftButton);
        InviteFriendDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = ui.window->findChild<InviteFriendDialog *>()));
        QTRY_VERIFY(!dialog->friendList()->isFirstLoad());
        const FriendInfo first = dialog->friendList()->friends().first();
        dialog->inviteFriend(first);
        QTRY_VERIFY(dialog->invitedFriends().contains(first.sessionId));
        QTRY_VERIFY(settled(dialog));
        shoot(QStringLiteral("invite_friend_dialog_friends"));

        dialog->tabs()->setCurrentIndex(1);
        QTRY_VERIFY(!dialog->serverTree()->groups().isEmpty() && !dialog->serverTree()->isLoading());
        const ChannelSon channel = dialog->serverTree()->groups().first().channelSons.first();
        auto sending = dialog->inviteChannel(channel);
        await(std::move(sending));
        QVERIFY(dialog->invitedChannels().contains(channel.id));
        shoot(QStringLiteral("invite_friend_dialog_servers"));
        dialog->close();
    }
};

KIVO_TEST(TestInviteGallery)
#include "test_invite_gallery.moc"
