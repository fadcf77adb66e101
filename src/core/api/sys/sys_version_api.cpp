#include "api/sys/sys_version_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"
#include "utils/json_text.h"
#include "utils/reply_wait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <memory>

namespace kivo {

SysVersionApi::SysVersionApi(ApiService &api) : m_api(api) {}

QCoro::Task<VersionCheckResult> SysVersionApi::checkUpdate(QString appVersion) {
    QUrl url(m_api.baseUrl() + QStringLiteral("/sysVersion/checkUpdate"));
    const QueryParams query{{QStringLiteral("appVersion"), appVersion}};
    url.setQuery(ApiService::encodedQuery(query), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_checkTimeoutMs);

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_api.network().get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    ReplyWait waiting(reply.get());
    co_await waiting;
    const QByteArray bytes = readFinishedReply(reply.get());
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus != 200)
        throw NetworkError(QStringLiteral("网络请求失败，状态码: ") + QString::number(httpStatus));

    co_return readCheckReply(bytes);
}

VersionCheckResult SysVersionApi::readCheckReply(const QByteArray &bytes) {
    // The REST client's reader checks status and message and throws the server's message when status is not 200.
    QJsonValue payload = ApiService::envelopeBody(bytes);
    // A reply without a body carries the result in the envelope itself.
    if (payload.isNull())
        payload = JsonText::parse(bytes).object();
    if (!payload.isObject())
        return VersionCheckResult{};
    return VersionCheckResult::fromJson(payload.toObject());
}

QCoro::Task<QList<VersionRecord>> SysVersionApi::getVersionRecord() {
    auto request = m_api.get(QStringLiteral("/sysVersion/getVersionRecord"));
    const QJsonValue body = co_await request;
    QList<VersionRecord> records;
    if (!body.isArray())
        co_return records;
    for (const auto &item : body.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("版本记录不是对象"));
        records.append(VersionRecord::fromJson(item.toObject()));
    }
    co_return records;
}

} // namespace kivo
