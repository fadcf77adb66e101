#include "dev_server_process.h"
#include "kit/open_dialog.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"

#include "controls/app_button.h"
#include "controls/text_button.h"
#include "dialogs/overlay_dialog.h"
#include "pages/channel/hot/hot_channel_page.h"
#include "pages/channel/widgets/channel_preview_card.h"
#include "pages/chat/widgets/chat_widget.h"
#include "pages/chat/widgets/message_type/channel_invite_widget.h"
#include "pages/chat/widgets/message_type/game_invite_widget.h"
#include "pages/friend/session_item_page.h"
#include "pages/game/widgets/game_invite_dialog.h"
#include "routes/app_router.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Invitation cards in a demo conversation and the recommended servers page against the development
// server, saved in both themes under tests/gallery/ of the build tree.
class TestInviteCardGallery : public QObject {
    Q_OBJECT

    DevServerWindow ui;

    template <typename T> T *openDialog() const { return liveDialog<T>(ui.window->overlayHost()); }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
    }
    void cleanupTestCase() { ui.stop(); }

    void cardsInAConversation() {
        ui.router->go(QStringLiteral("/friend/session-item/s-ake"));
        QTRY_VERIFY(qobject_cast<SessionItemPage *>(ui.router->currentPage()));
        auto *page = qobject_cast<SessionItemPage *>(ui.router->currentPage());
        QTRY_COMPARE(page->findChildren<ChannelInviteWidget *>().size(), 3);
        QTRY_VERIFY(page->findChild<GameInviteWidget *>() && page->findChild<GameInviteWidget *>()->pictureLoaded());
        const auto servers = page->findChildren<ChannelInviteWidget *>();
        QCOMPARE(std::count_if(servers.begin(), servers.end(), [](auto *card) { return card->expired(); }), 1);
        page->findChild<ChatWidget *>()->scrollToBottom();
        QVERIFY(ui.shoot(QStringLiteral("invite_cards")));

        // The join first shows the room its share code resolves to.
        auto *game = page->findChild<GameInviteWidget *>();
        QTest::mouseClick(game->joinButton(), Qt::LeftButton);
        QTRY_VERIFY(openDialog<GameInviteDialog>());
        GameInviteDialog *dialog = openDialog<GameInviteDialog>();
        QCOMPARE(dialog->rowValue(QStringLiteral("房间名称：")), QStringLiteral("老玩家专属"));
        QTRY_VERIFY(dialog->cancelButton()->isVisible());
        QVERIFY(ui.shoot(QStringLiteral("invite_card_confirm")));
        dialog->close(false);
    }

    void recommendedServers() {
        ui.router->go(QStringLiteral("/hot-channel"));
        QTRY_VERIFY(qobject_cast<HotChannelPage *>(ui.router->currentPage()));
        auto *page = qobject_cast<HotChannelPage *>(ui.router->currentPage());
        QTRY_COMPARE(page->cards().size(), 4);
        // The covers come from the development server.
        QTRY_VERIFY(static_cast<ChannelPreviewCard *>(page->cards().first())->coverLoaded());
        QVERIFY(ui.shoot(QStringLiteral("hot_channels")));
    }
};

KIVO_TEST(TestInviteCardGallery)
#include "test_invite_card_gallery.moc"
