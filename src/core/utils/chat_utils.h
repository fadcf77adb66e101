#pragma once

#include "api/file/file_api.h"
#include "models/chat_message.h"

#include <QJsonArray>
#include <QString>
#include <functional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace kivo {

// Uploads the local pictures of a message typed in the chat editor before it is posted.
class ChatUtils {
public:
    // A picture of the message that could not be uploaded; the text is the message's error line.
    class PictureUploadError : public std::runtime_error {
    public:
        explicit PictureUploadError(const QString &message) : std::runtime_error(message.toStdString()) {}
    };

    // True when some operation inserts an "image" embed.
    static bool containsImage(const QJsonArray &operations);

    // The operations with every local picture replaced by its uploaded preview address, uploaded
    // one after another in document order; web addresses stay as they are. Throws when a picture
    // file is missing or unreadable, when an upload completes without a result (the upload has
    // shown why) and when an upload fails in transport; nothing later is uploaded then.
    static QCoro::Task<QJsonArray> processMessage(QJsonArray operations, PictureUpload upload);

    // Posts the message's content; throws on failure.
    using Poster = std::function<QCoro::Task<void>(QString content)>;
    // Replaces the shown entry that has the message's id.
    using Updater = std::function<void(const ChatMessage &message)>;

    // Sends a provisional "text" message that the caller already shows: uploads its pictures,
    // then posts the processed content. A failed upload or post marks the message with the
    // error's text; a message whose picture could not be uploaded is not posted.
    static QCoro::Task<void> sendMessage(ChatMessage provisional, QJsonArray operations, PictureUpload upload,
                                         Poster post, Updater update);

    static inline const QString kUploadFailed = QStringLiteral("图片上传失败");
    static inline const QString kPictureMissing = QStringLiteral("图片文件不存在或无法读取");
};

} // namespace kivo
