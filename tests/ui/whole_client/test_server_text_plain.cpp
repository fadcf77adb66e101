#include "dev_server_process.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/dev_server_window.h"
#include "ui/pages/game/second_member.h"
#include "ui/whole_client/server_text_check.h"

#include "api/friend/friend_record_api.h"
#include "api/game/game_room_users_api.h"
#include "api/game/game_rooms_api.h"
#include "dialogs/overlay_dialog.h"
#include "models/channel/channel_user_setting.h"
#include "pages/channel/settings/change_role_dialog.h"
#include "pages/channel/settings/group_channel_settings_dialog.h"
#include "pages/channel/settings/group_settings_dialog.h"
#include "pages/channel/widgets/channel_invite_card.h"
#include "pages/channel/widgets/member_list.h"
#include "pages/chat/widgets/message_type/channel_invite_widget.h"
#include "pages/chat/widgets/message_type/game_invite_widget.h"
#include "pages/game/room/player_avatar.h"
#include "pages/game/room/player_card_view.h"
#include "pages/game/room/player_parts.h"
#include "pages/game/room/room_detail_page.h"
#include "pages/game/rooms/room_card_title.h"
#include "pages/user/widgets/user_profile_card.h"
#include "popups/popup_overlay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

// Names and titles from the server that look like markup, on every screen that shows them: each shows the
// text it is, in its labels and in its tooltips. The second demo member takes a nickname of markup and the
// window's member opens what shows it, against the development server.
class TestServerTextPlain : public QObject {
    Q_OBJECT

    inline static const QString kProbe = QStringLiteral("<b>x</b><img src=x>");
    // What stays of the probe when a narrow label cuts it.
    inline static const QString kProbeStart = QStringLiteral("<b>x</b>");

    DevServerWindow ui;
    std::unique_ptr<SecondMember> second;

    QStringList probes() const { return {kProbe}; }

    // The second member's profile card that a click on `anchor` opens, once loaded; null when none shows.
    // The click lands where the member sees `anchor`, unless `direct`.
    UserProfileCard *openProfileCard(QWidget *anchor, bool direct = false) {
        const auto loaded = [this] {
            for (auto *card : ui.window->findChildren<UserProfileCard *>())
                if (card->isVisible() && !card->isLoading() && labelShowingProbe(card))
                    return card;
            return static_cast<UserProfileCard *>(nullptr);
        };
        [&] {
            if (direct)
                QTest::mouseClick(anchor, Qt::LeftButton, {}, anchor->rect().center());
            else
                QVERIFY(DevServerWindow::clickWhereShown(anchor, anchor->rect().center()));
            QTRY_VERIFY(loaded());
        }();
        return loaded();
    }

    // The shown label under `root` whose text starts with the probe.
    static QLabel *labelShowingProbe(QWidget *root) {
        for (auto *label : root->findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith(kProbeStart))
                return label;
        return nullptr;
    }

private slots:
    void initTestCase() {
        if (!DevServerProcess::isBuilt())
            QSKIP("the development server is not built");
        QVERIFY(ui.start());
        second = std::make_unique<SecondMember>(ui.app.core->api.baseUrl());
        const QJsonObject profile{{"nickname", kProbe},
                                  {"headPortrait", ""},
                                  {"background", ""},
                                  {"introduction", ""},
                                  {"userBadgeIds", QJsonArray()}};
        await(second->api.post(QStringLiteral("/user/saveInfo"), profile));
    }
    void cleanupTestCase() {
        second.reset();
        ui.stop();
    }

    // The room list's card, the room page's player card and row, and the profile card a player's avatar opens.
    void roomScreens() {
        GameRoomsApi rooms(ui.app.core->api);
        const QString roomId =
            await(rooms.createRoom(QStringLiteral("4"), 4, QStringLiteral("node-1"), QString(), kProbe))
                .value("gameRoomId")
                .toString();
        await(GameRoomsApi(second->api).joinRoom(roomId, QStringLiteral("z-mate"), std::nullopt));

        ui.router->go(QStringLiteral("/games/rooms/4"), QVariantMap{{"gameTitle", QStringLiteral("双人地牢")}});
        const auto shownTitle = [this] {
            for (auto *title : ui.window->findChildren<RoomCardTitle *>())
                if (title->isVisible() && title->text().startsWith(kProbeStart))
                    return true;
            return false;
        };
        QTRY_VERIFY(shownTitle());
        if (!expectNoRichServerText(ui.window.get(), probes(), QStringLiteral("room list")))
            return;

        ui.router->go(QStringLiteral("/games/room-detail/") + roomId);
        RoomDetailPage *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<RoomDetailPage *>(ui.router->currentPage())) && page->roomInfo() &&
                    page->cardView() && page->cardView()->partsOf(SecondMember::kUserId));
        const PlayerParts *player = page->cardView()->partsOf(SecondMember::kUserId);
        QTRY_VERIFY(player->nickname->isVisible());
        QVERIFY(player->nickname->text().startsWith(kProbeStart));
        if (!expectNoRichServerText(ui.window.get(), probes(), QStringLiteral("room page")))
            return;

        QVERIFY(openProfileCard(player->avatar));
        if (!expectNoRichServerText(ui.window.get(), probes(), QStringLiteral("a player's profile card")))
            return;

        await(GameRoomUsersApi(second->api).exitRoom());
        await(GameRoomUsersApi(ui.app.core->api).exitRoom());
    }

    // A server's member column and the profile card a member row opens.
    void memberRowAndItsProfileCard() {
        ui.router->go(QStringLiteral("/channel/20001/30002"));
        QLabel *name = nullptr;
        QTRY_VERIFY((name = [this]() -> QLabel * {
            for (auto *list : ui.window->findChildren<MemberList *>())
                if (QLabel *label = labelShowingProbe(list))
                    return label;
            return nullptr;
        }()));
        if (!expectNoRichServerText(ui.window.get(), probes(), QStringLiteral("member column")))
            return;
        // The row's tap area holds the name; the column may have it scrolled out of sight.
        QWidget *row = name;
        while (row && !qobject_cast<PopupOverlay *>(row))
            row = row->parentWidget();
        QVERIFY(row);
        QVERIFY(openProfileCard(row, true));
        expectNoRichServerText(ui.window.get(), probes(), QStringLiteral("a member's profile card"));
    }

    // Dialogs whose titles and texts hold a server's, a group's, a channel's or a member's name.
    void dialogsNamingServerData() {
        const auto check = [this](OverlayDialog *dialog, const QString &where) {
            dialog->open();
            [&] {
                QTRY_VERIFY(dialog->isVisible());
                QVERIFY2(labelShowingProbe(dialog) || !plainLabelsShowing(dialog, kProbe).isEmpty(), qPrintable(where));
                expectNoRichServerText(ui.window.get(), probes(), where);
            }();
            dialog->close();
            QTRY_VERIFY(OverlayDialog::openDialogs(ui.window->overlayHost()).isEmpty());
        };
        check(new GroupSettingsDialog(ui.window.get(), ui.app.channels(), "40002", kProbe, "20001", {}),
              QStringLiteral("group settings"));
        check(new GroupChannelSettingsDialog(ui.window.get(), ui.app.channels(), "20001", kProbe, "30002", {}),
              QStringLiteral("channel settings"));

        member_settings::ChannelUserSetting member;
        member.id = QStringLiteral("cu-20001-") + SecondMember::kUserId;
        member.channelId = QStringLiteral("20001");
        member.userId = SecondMember::kUserId;
        member.user.nickname = kProbe;
        check(new ChangeRoleDialog(ui.window.get(), ui.app.core->api, "20001", member, {}, {}),
              QStringLiteral("change role"));
    }

    // The server and room invitation cards in a conversation: every text the sender wrote, in the cards' labels
    // and in their tooltips.
    void invitationCardsInAConversation() {
        const QJsonObject room{{"gameName", kProbe}, {"gameRoomName", kProbe}, {"roomNo", kProbe},
                               {"nodeName", kProbe}, {"nickname", kProbe},     {"maxHeadcount", 4},
                               {"joinUserTotal", 1}, {"roomShareCode", "KV7"}};
        const QJsonObject server{{"channelName", kProbe}, {"channelUserNum", 3}, {"inviteCode", "CODE7"}};
        FriendRecordApi records(ui.app.core->api);
        const auto text = [](const QJsonObject &object) {
            return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        };
        await(records.sendMessage(text(room), QStringLiteral("s-markup"), QStringLiteral("game_invite")));
        await(records.sendMessage(text(server), QStringLiteral("s-markup"), QStringLiteral("channel_invite")));
        ui.router->go(QStringLiteral("/friend/session-item/s-markup"));
        const auto shown = [this]<typename Card>(Card *) {
            for (Card *card : ui.window->findChildren<Card *>())
                if (card->isVisible() && labelShowingProbe(card))
                    return true;
            return false;
        };
        QTRY_VERIFY(shown(static_cast<GameInviteWidget *>(nullptr)));
        QTRY_VERIFY(shown(static_cast<ChannelInviteWidget *>(nullptr)));
        expectNoRichServerText(ui.window.get(), probes(), QStringLiteral("invitation cards in a conversation"));
    }

    void invitationCard() {
        ChannelInviteCard::Content content;
        content.nickname = kProbe;
        content.channelName = kProbe;
        content.channelOnlineNum = 3;
        content.channelNum = 12;
        ChannelInviteCard card(content, new QWidget, nullptr, ui.window.get());
        card.show();
        QCOMPARE(plainLabelsShowing(&card, kProbe).size(), 2);
        expectNoRichServerText(&card, probes(), QStringLiteral("invitation card"));
    }
};

KIVO_TEST(TestServerTextPlain)
#include "test_server_text_plain.moc"
