#pragma once

#include "api/file/file_api.h"
#include "api/game/game_room_chat_api.h"
#include "models/chat_message.h"

#include <QJsonArray>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class UserService;

// Sends one line of a room's chat: shows it at once under a local id, uploads its pictures, posts it
// and hands back the sent or failed copy. Keeps nothing between sends.
class GameRoomChatService {
public:
    using Created = std::function<void(const ChatMessage &message)>;
    using Updated = std::function<void(const ChatMessage &message)>;

    GameRoomChatService(GameRoomChatApi chat, PictureUpload upload, UserService &user);

    // Nothing at all without a signed-in user. A picture that cannot be uploaded marks the line with the
    // error and posts nothing; a failed post marks the sent copy. The reply is not read.
    QCoro::Task<void> sendMessage(QString gameRoomId, QJsonArray ops, Created onCreated, Updated onUpdated);

    // The time in milliseconds with a process-wide counter beside it: two lines sent within the same
    // millisecond (by separate service instances) still get distinct ids.
    static QString localId();

private:
    GameRoomChatApi m_chat;
    PictureUpload m_upload;
    UserService &m_user;
};

} // namespace kivo
