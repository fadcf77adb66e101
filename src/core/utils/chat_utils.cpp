#include "utils/chat_utils.h"

#include "services/api_exception.h"
#include "utils/delta/picture_address.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kivo {

namespace {

const QString kImage = QStringLiteral("image");

// The picture address an operation inserts, or empty.
QString pictureOf(const QJsonValue &operation) {
    const QJsonValue insert = operation.toObject().value(QStringLiteral("insert"));
    if (!insert.isObject())
        return {};
    return insert.toObject().value(kImage).toString();
}

QByteArray readPicture(const QString &address) {
    const PictureAddress source = PictureAddress::resolve(address, true);
    QFile file(source.localPath);
    if (!source.isLocalFile() || !file.open(QIODevice::ReadOnly))
        throw ChatUtils::PictureUploadError(ChatUtils::kPictureMissing);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ChatUtils::PictureUploadError(ChatUtils::kPictureMissing);
    return bytes;
}

QString uploadedAddress(const QJsonValue &result) {
    if (result.isObject()) {
        const QJsonObject object = result.toObject();
        if (object.contains(QStringLiteral("previewPath")))
            return object.value(QStringLiteral("previewPath")).toVariant().toString();
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    return result.toVariant().toString();
}

QString jsonText(const QJsonArray &operations) {
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

} // namespace

bool ChatUtils::containsImage(const QJsonArray &operations) {
    for (const QJsonValue &operation : operations) {
        const QJsonValue insert = operation.toObject().value(QStringLiteral("insert"));
        if (insert.isObject() && insert.toObject().contains(kImage))
            return true;
    }
    return false;
}

QCoro::Task<QJsonArray> ChatUtils::processMessage(QJsonArray operations, PictureUpload upload) {
    QJsonArray result;
    for (const QJsonValue &operation : std::as_const(operations)) {
        const QString address = pictureOf(operation);
        if (address.isEmpty() || PictureAddress::isWebAddress(address)) {
            result.append(operation);
            continue;
        }
        // A picture left as a local path would show as sent while nobody else can see it, and
        // its path (which names the member's account folder) would leave the machine.
        const QByteArray bytes = readPicture(address);
        const std::optional<QJsonValue> uploaded = co_await upload(bytes);
        if (!uploaded || *uploaded == QJsonValue(false))
            throw PictureUploadError(kUploadFailed);
        QJsonObject copy = operation.toObject();
        QJsonObject insert = copy.value(QStringLiteral("insert")).toObject();
        insert.insert(kImage, uploadedAddress(*uploaded));
        copy.insert(QStringLiteral("insert"), insert);
        result.append(copy);
    }
    co_return result;
}

QCoro::Task<void> ChatUtils::sendMessage(ChatMessage provisional, QJsonArray operations, PictureUpload upload,
                                         Poster post, Updater update) {
    QJsonArray processed = operations;
    if (containsImage(operations)) {
        try {
            processed = co_await processMessage(operations, upload);
        } catch (const std::exception &e) {
            update(provisional.copyWith(std::nullopt, false, errorText(e)));
            co_return;
        }
    }
    const ChatMessage sending = provisional.copyWith(jsonText(processed), false);
    // The pictures' web addresses are shown before the post, so the copy matches the message the server
    // pushes back, which can arrive before the post's own reply.
    if (processed != operations)
        update(provisional.copyWith(sending.content, true));
    try {
        co_await post(sending.content);
    } catch (const std::exception &e) {
        update(sending.copyWith(std::nullopt, std::nullopt, errorText(e)));
        co_return;
    }
    update(sending);
}

} // namespace kivo
