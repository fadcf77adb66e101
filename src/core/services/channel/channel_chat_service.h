#pragma once

#include "api/channel/channel_son_record_api.h"
#include "api/file/file_api.h"
#include "models/chat_message.h"

#include <QJsonArray>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

class UserService;

// Sends what the member typed in a channel: the message shows at once under a temporary id, then its
// pictures are uploaded and it is posted. Keeps nothing between calls but the last temporary id.
class ChannelChatService {
public:
    using MessageCallback = std::function<void(const ChatMessage &message)>;

    ChannelChatService(ChannelSonRecordApi records, PictureUpload upload, UserService &user);

    // Nothing at all without a signed-in user. onLocalMessage gets the spinning copy once, onUpdate its
    // final form once: marked with the error when an upload or the post failed (a failed upload posts
    // nothing). Raises nothing of its own.
    QCoro::Task<void> sendMessage(QString channelSonId, QJsonArray operations, MessageCallback onLocalMessage,
                                  MessageCallback onUpdate);

private:
    QString temporaryId();

    ChannelSonRecordApi m_records;
    PictureUpload m_upload;
    UserService &m_user;
    qint64 m_lastId = 0;
};

} // namespace kivo
