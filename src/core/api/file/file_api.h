#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// Uploads pictures to the API server as multipart form data.
class FileApi {
public:
    // Uses the client's base URL, network manager and session token.
    explicit FileApi(ApiService &api);

    // The payload ({"savePath", "previewPath"}) on success; false when the upload was sent and failed;
    // nothing when it was not sent. Every failure is toasted; transport errors are also rethrown.
    QCoro::Task<std::optional<QJsonValue>> uploadImageData(QByteArray bytes);

    static constexpr qint64 kMaxBytes = 5242880;
    static constexpr int kStallTimeoutMs = 30000;

private:
    ApiService &m_api;
};

} // namespace kivo
