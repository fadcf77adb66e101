#include "api/sys/sys_agreement_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonObject>
#include <QUrl>

namespace kivo {

SysAgreementApi::SysAgreementApi(ApiService &api) : m_api(api) {}

QCoro::Task<Agreement> SysAgreementApi::getAgreement(QString key) {
    // The key is one path segment, whatever it contains.
    const QString path =
        QStringLiteral("/sysAgreement/getAgreement/") + QString::fromUtf8(QUrl::toPercentEncoding(key));
    auto request = m_api.get(path);
    const QJsonValue body = co_await request;
    if (body.isNull() || (body.isBool() && !body.toBool()))
        co_return Agreement{};
    if (!body.isObject())
        throw JsonError(QStringLiteral("响应格式错误: 协议内容不是对象"));
    co_return Agreement::fromJson(body.toObject());
}

} // namespace kivo
