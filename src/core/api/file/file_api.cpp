#include "api/file/file_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/session_access.h"
#include "utils/reply_wait.h"

#include <QHttpMultiPart>
#include <QNetworkReply>

namespace kivo {

FileApi::FileApi(ApiService &api) : m_api(api) {}

QCoro::Task<QJsonValue> FileApi::uploadImageData(QByteArray bytes) {
    if (bytes.size() > kMaxBytes)
        throw UploadError::notSent(QStringLiteral("文件大小超过限制(5MB)"));
    const auto token = m_api.session() ? m_api.session()->token() : std::nullopt;
    if (!token || token->isEmpty())
        throw UploadError::notSent(QStringLiteral("未登录，无法上传文件"));

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // Every picture goes as "image.jpg"; the server looks at the bytes.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArrayLiteral("form-data; name=\"file\"; filename=\"image.jpg\""));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setBody(bytes);
    multipart->append(part);

    QNetworkRequest request(QUrl(m_api.baseUrl() + QStringLiteral("/file/upload")));
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token->toUtf8());
    request.setTransferTimeout(kStallTimeoutMs);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_api.network().post(request, multipart),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    multipart->setParent(reply.get());

    ReplyWait waiting(reply.get());
    co_await waiting;

    const QByteArray body = readFinishedReply(reply.get());
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus != 200)
        throw UploadError::refused(QStringLiteral("上传失败: ") + QString::number(httpStatus));
    try {
        // The body itself: an upload without one has no path to hand on.
        co_return ApiService::envelopeBody(body);
    } catch (const ApiException &e) {
        throw UploadError::refused(e.message().isEmpty() ? QStringLiteral("上传失败") : e.message());
    } catch (const JsonError &) {
        throw UploadError::refused(QStringLiteral("解析响应失败"));
    }
}

} // namespace kivo
