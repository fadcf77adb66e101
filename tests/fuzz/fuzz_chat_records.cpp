// The conversation, friend, game-room and channel records, as REST replies (one record, a list or a page) and as
// pushes (a record that becomes a shown message); a record that reads must write itself back, and the cards a
// message carries (room and channel invitations) are read as their cards read them.
#include "api/friend/friend_reply.h"
#include "fuzz_support.h"
#include "models/channel/channel.h"
#include "models/channel/channel_hot_channel.h"
#include "models/channel/channel_info.h"
#include "models/channel/channel_invite.h"
#include "models/channel/channel_invite_record.h"
#include "models/channel/channel_permissions_group_simple.h"
#include "models/channel/channel_role.h"
#include "models/channel/channel_role_permission.h"
#include "models/channel/channel_son.h"
#include "models/channel/channel_son_group_permissions.h"
#include "models/channel/channel_son_record.h"
#include "models/channel/channel_son_role_user.h"
#include "models/channel/channel_template.h"
#include "models/channel/channel_user.h"
#include "models/channel/channel_user_setting.h"
#include "models/channel/join_channel_result.h"
#include "models/chat_message.h"
#include "models/friend_ask.h"
#include "models/friend_record.h"
#include "models/friend_relation.h"
#include "models/friend_session.h"
#include "models/game/game_class.h"
#include "models/game/game_invite_content.h"
#include "models/game/game_node.h"
#include "models/game/game_notice.h"
#include "models/game/game_room.h"
#include "models/game/game_room_chat.h"
#include "models/game/game_room_info.h"
#include "models/game/game_room_user.h"
#include "models/game/hot_game.h"
#include "models/game/recent_game.h"
#include "models/game/shared_room_info.h"
#include "models/group_user.h"
#include "models/user/user_badge.h"
#include "models/user/user_blacklist.h"
#include "pages/friend/session_push.h"

#include <QJsonArray>

namespace {

template <typename Record> void chatRecordRoundTrip(const QJsonObject &json) {
    kivo::fuzz::tolerate([&] {
        const Record record = Record::fromJson(json);
        if constexpr (requires { record.toJson(); })
            (void)record.toJson();
    });
}

// A room invitation's card reads its texts and its two counts.
void readGameInviteCard(const QString &content) {
    const QJsonObject invite = kivo::readGameInviteContent(content);
    for (const char *key :
         {"gameIcon", "headPortrait", "gameRoomName", "gameName", "nodeName", "nickname", "roomNo", "roomShareCode"}) {
        const QJsonValue value = invite.value(QLatin1String(key));
        (void)(value.isString() ? value.toString() : QString());
    }
    for (const char *key : {"joinUserTotal", "maxHeadcount"}) {
        const QJsonValue value = invite.value(QLatin1String(key));
        (void)QString::number(value.isDouble() ? value.toInteger() : 0);
    }
}

// A pushed or listed record as the conversation shows it: each part by its type.
void showMessage(const kivo::ChatMessage &message) {
    (void)message.toJson();
    for (const kivo::ChatMessageContent &part : message.messages) {
        (void)part.toJson();
        if (part.type == QLatin1String("game_invite"))
            readGameInviteCard(part.content);
        else if (part.type == QLatin1String("channel_invite"))
            (void)kivo::ChannelInviteContent::fromContent(part.content);
    }
    QList<kivo::ChatMessage> shown{message};
    QSet<QString> ownIds{message.id};
    (void)kivo::chat_messages::takeOwnCopy(shown, ownIds, message);
    kivo::chat_messages::appendOlder(shown, {message, message});
}

template <typename Record> void pushed(const QJsonObject &json) {
    kivo::fuzz::tolerate([&] { showMessage(Record::fromJson(json).toChatMessage()); });
}

template <typename Record> void listed(const QJsonValue &body) {
    kivo::fuzz::tolerate([&] {
        for (const Record &record :
             kivo::friend_reply::listOrEmpty<Record>(body, QStringLiteral("列表"), &Record::fromJson))
            if constexpr (requires { record.toChatMessage(); })
                showMessage(record.toChatMessage());
    });
    kivo::fuzz::tolerate([&] {
        const auto page = kivo::friend_reply::pageOrEmpty<Record>(body, QStringLiteral("分页"), &Record::fromJson);
        for (const Record &record : page.list)
            if constexpr (requires { record.toChatMessage(); })
                showMessage(record.toChatMessage());
    });
}

void readChatRecords(const QJsonObject &json) {
    using namespace kivo;
    chatRecordRoundTrip<friends::ChatUser>(json);
    chatRecordRoundTrip<FriendAsk>(json);
    chatRecordRoundTrip<FriendInfo>(json);
    chatRecordRoundTrip<FriendRecord>(json);
    chatRecordRoundTrip<FriendSession>(json);
    chatRecordRoundTrip<GroupUser>(json);
    chatRecordRoundTrip<UserBadge>(json);
    chatRecordRoundTrip<UserBlacklist>(json);
    chatRecordRoundTrip<GameClass>(json);
    chatRecordRoundTrip<GameNode>(json);
    chatRecordRoundTrip<GameNotice>(json);
    chatRecordRoundTrip<GameRoom>(json);
    chatRecordRoundTrip<GameRoomChat>(json);
    chatRecordRoundTrip<GameRoomInfo>(json);
    chatRecordRoundTrip<GameRoomUser>(json);
    chatRecordRoundTrip<HotGame>(json);
    chatRecordRoundTrip<RecentGame>(json);
    chatRecordRoundTrip<SharedRoomInfo>(json);
    chatRecordRoundTrip<ChannelSon>(json);
    chatRecordRoundTrip<ChannelGroup>(json);
    chatRecordRoundTrip<Channel>(json);
    chatRecordRoundTrip<ChannelHotChannel>(json);
    chatRecordRoundTrip<ColorPreset>(json);
    chatRecordRoundTrip<ChannelBadge>(json);
    chatRecordRoundTrip<ChannelInfo>(json);
    chatRecordRoundTrip<ChannelInvite>(json);
    chatRecordRoundTrip<ChannelInviteRecord>(json);
    chatRecordRoundTrip<ChannelPermissionSimpleItemModel>(json);
    chatRecordRoundTrip<ChannelPermissionsGroupSimpleModel>(json);
    chatRecordRoundTrip<ChannelRole>(json);
    chatRecordRoundTrip<role_settings::RolePermission>(json);
    chatRecordRoundTrip<role_settings::ChannelPermission>(json);
    chatRecordRoundTrip<role_settings::PermissionsGroup>(json);
    chatRecordRoundTrip<role_settings::RolePermissionDetail>(json);
    chatRecordRoundTrip<ChannelSonListItem>(json);
    chatRecordRoundTrip<ChannelSonAssistance>(json);
    chatRecordRoundTrip<channel_son::ChannelSon>(json);
    chatRecordRoundTrip<ChannelUserModel>(json);
    chatRecordRoundTrip<ChannelPermissionItemModel>(json);
    chatRecordRoundTrip<ChannelPermissionsGroupModel>(json);
    chatRecordRoundTrip<ChannelSonGroupPermissionsModel>(json);
    chatRecordRoundTrip<channel_son_record::ChatUser>(json);
    chatRecordRoundTrip<ChannelSonRecord>(json);
    chatRecordRoundTrip<ChannelSonRoleUser>(json);
    chatRecordRoundTrip<ChannelSonRoleUserResult>(json);
    chatRecordRoundTrip<ChannelTemplateSon>(json);
    chatRecordRoundTrip<ChannelTemplateGroup>(json);
    chatRecordRoundTrip<ChannelTemplate>(json);
    chatRecordRoundTrip<ChannelUserInfo>(json);
    chatRecordRoundTrip<ChannelUserRole>(json);
    chatRecordRoundTrip<ChannelUser>(json);
    chatRecordRoundTrip<ChannelUserResponse>(json);
    chatRecordRoundTrip<member_settings::UserInfo>(json);
    chatRecordRoundTrip<member_settings::ChannelUserRole>(json);
    chatRecordRoundTrip<member_settings::ChannelUserSetting>(json);
    chatRecordRoundTrip<member_settings::ChannelUserSettingResponse>(json);
    chatRecordRoundTrip<JoinChannelResult>(json);
    // Pushes: a friend's message, a room's chat line, a channel's message, a member who joined a room.
    (void)pushedSessionId(json);
    pushed<FriendRecord>(json);
    pushed<GameRoomChat>(json);
    pushed<ChannelSonRecord>(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(kivo::fuzz::bytes(data, size), &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QJsonValue body = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    if (document.isObject())
        readChatRecords(document.object());
    listed<kivo::FriendRecord>(body);
    listed<kivo::FriendSession>(body);
    listed<kivo::FriendAsk>(body);
    listed<kivo::GameRoomChat>(body);
    listed<kivo::GameRoomUser>(body);
    listed<kivo::GameRoom>(body);
    listed<kivo::ChannelSonRecord>(body);
    listed<kivo::ChannelUser>(body);
    // A message's text as a room invitation's card reads it.
    readGameInviteCard(QString::fromUtf8(kivo::fuzz::bytes(data, size)));
    return 0;
}
