#pragma once

#include "dialogs/overlay_dialog.h"
#include "models/channel/channel.h"
#include "models/friend_relation.h"
#include "models/game/game_room_info.h"
#include "models/game/game_room_user.h"
#include "utils/task_scope.h"

#include <QSet>

class QStackedWidget;
class QTabBar;

namespace kivo {

class ApiService;
class ChannelProvider;
class FriendList;
class ImageLoader;
class ServerTreeView;

// Sends a room as a "game_invite" message into a friend's conversation or into a channel of one of the
// member's servers. It only sends: whether the receiver is in the room already is not its concern.
class InviteFriendDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Services {
        ApiService &api;
        ChannelProvider &channels;
        ImageLoader &images;
    };

    // `owner` is the room's owner, whom the invitation names whoever sends it.
    InviteFriendDialog(QWidget *context, Services services, GameRoomInfo room, GameRoomUser owner);

    // The message content as JSON text: fourteen keys in a fixed order, absent values as null.
    static QString inviteContent(const GameRoomInfo &room, const GameRoomUser &owner);

    QTabBar *tabs() const { return m_tabs; }
    FriendList *friendList() const { return m_friends; }
    ServerTreeView *serverTree() const { return m_servers; }
    const QSet<QString> &invitedFriends() const { return m_invitedFriends; }
    const QSet<QString> &invitingFriends() const { return m_invitingFriends; }
    const QSet<QString> &invitedChannels() const { return m_invitedChannels; }
    const QSet<QString> &invitingChannels() const { return m_invitingChannels; }

    void inviteFriend(const FriendInfo &info);
    QCoro::Task<void> inviteChannel(ChannelSon channel);

protected:
    // The card keeps its fixed size; the friend list's rows would otherwise ask for more height.
    QRect panelGeometry(const QSize &hint) const override;

private:
    enum class Target { friendChat, channel };
    static QCoro::Task<void> send(InviteFriendDialog *self, ApiService *api, Target target, QString id,
                                  QString content);
    QSet<QString> &invitedOf(Target target) {
        return target == Target::friendChat ? m_invitedFriends : m_invitedChannels;
    }
    QSet<QString> &invitingOf(Target target) {
        return target == Target::friendChat ? m_invitingFriends : m_invitingChannels;
    }
    void syncState(Target target);
    void applyTheme();

    Services m_services;
    GameRoomInfo m_room;
    GameRoomUser m_owner;
    QSet<QString> m_invitedFriends;
    QSet<QString> m_invitingFriends;
    QSet<QString> m_invitedChannels;
    QSet<QString> m_invitingChannels;

    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    FriendList *m_friends = nullptr;
    ServerTreeView *m_servers = nullptr;
    TaskScope m_tasks;
};

} // namespace kivo
