#pragma once

#include "api/file/file_api.h"
#include "api/friend/friend_record_api.h"
#include "models/chat_message.h"

#include <QJsonArray>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class UserService;

// Sends what the member typed in a conversation: the message shows at once under a temporary id,
// then its pictures are uploaded and it is posted. Keeps nothing between calls.
class SessionItemService {
public:
    using Added = std::function<void(const ChatMessage &message)>;
    using Updated = std::function<void(const ChatMessage &message)>;

    SessionItemService(FriendRecordApi records, PictureUpload upload, UserService &user);

    // Nothing at all without a signed-in user. A picture that cannot be uploaded marks the message
    // with the error and posts nothing; a failed post marks the sent copy. The reply is not used.
    QCoro::Task<void> sendMessage(QJsonArray operations, Added onMessageAdded, Updated onMessageUpdated,
                                  QString sessionId);

private:
    // The current time in milliseconds, made unique so two quick sends keep apart.
    QString temporaryId();

    FriendRecordApi m_records;
    PictureUpload m_upload;
    UserService &m_user;
    qint64 m_lastId = 0;
};

} // namespace kivo
