#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// A picture upload as a screen runs it: the reply body; false when the server refused the picture,
// nothing when it was not sent (the screen has shown why either way); transport errors are rethrown.
using PictureUpload = std::function<QCoro::Task<std::optional<QJsonValue>>(QByteArray bytes)>;

// Uploads pictures to the API server as multipart form data.
class FileApi {
public:
    // An upload that was not sent, or that the server refused; what() is the text for the member.
    class UploadError : public std::runtime_error {
    public:
        static UploadError notSent(const QString &text) { return {text, false}; }
        static UploadError refused(const QString &text) { return {text, true}; }
        bool wasSent() const { return m_sent; }

    private:
        UploadError(const QString &text, bool sent) : std::runtime_error(text.toStdString()), m_sent(sent) {}
        bool m_sent;
    };

    // Uses the client's base URL, network manager and session token.
    explicit FileApi(ApiService &api);

    // The payload ({"savePath", "previewPath"}). Throws UploadError, and NetworkError for transport
    // failures; shows nothing itself.
    QCoro::Task<QJsonValue> uploadImageData(QByteArray bytes);

    static constexpr qint64 kMaxBytes = 5242880;
    static constexpr int kStallTimeoutMs = 30000;

private:
    ApiService &m_api;
};

} // namespace kivo
