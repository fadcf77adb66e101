#include "api/file/file_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"
#include "services/session_access.h"
#include "services/toasts.h"

#include <QHttpMultiPart>
#include <QNetworkReply>

#include <qcoro/qcoronetworkreply.h>

namespace kivo {

FileApi::FileApi(ApiService &api) : m_api(api) {}

QCoro::Task<std::optional<QJsonValue>> FileApi::uploadImageData(QByteArray bytes) {
    if (bytes.size() > kMaxBytes) {
        Toasts::showError(QStringLiteral("文件大小超过限制(5MB)"));
        co_return std::nullopt;
    }
    const auto token = m_api.session() ? m_api.session()->token() : std::nullopt;
    if (!token || token->isEmpty()) {
        Toasts::showError(QStringLiteral("未登录，无法上传文件"));
        co_return std::nullopt;
    }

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

    co_await reply.get();

    QByteArray body;
    try {
        body = readFinishedReply(reply.get());
    } catch (const std::exception &e) {
        Toasts::showError(QStringLiteral("上传出错: ") + errorText(e));
        throw;
    }
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus != 200) {
        Toasts::showError(QStringLiteral("上传失败: ") + QString::number(httpStatus));
        co_return QJsonValue(false);
    }
    std::optional<QJsonValue> result;
    try {
        // The body itself: an upload without one has no path to hand on.
        result = ApiService::envelopeBody(body);
    } catch (const ApiException &e) {
        Toasts::showError(e.message().isEmpty() ? QStringLiteral("上传失败") : e.message());
    } catch (const JsonError &) {
        Toasts::showError(QStringLiteral("解析响应失败"));
    }
    co_return result ? *result : QJsonValue(false);
}

} // namespace kivo
