#include "api/wallet/sys_cdk_api.h"

#include "api/wallet/page_query.h"
#include "services/api_service.h"

#include <QJsonObject>

namespace kivo {

QCoro::Task<PaginationResult<SysCdkRecord>> SysCdkApi::getCdkPage(PaginationParams params) {
    auto request = m_api.get(QStringLiteral("/sysCdk/cdkPage"), pageQuery(params));
    const QJsonValue body = co_await request;
    if (body.isNull() || (body.isBool() && !body.toBool()))
        co_return PaginationResult<SysCdkRecord>();
    if (!body.isObject())
        throw JsonError(QStringLiteral("兑换记录格式错误"));
    co_return PaginationResult<SysCdkRecord>::fromJson(body.toObject(), &SysCdkRecord::fromJson);
}

QCoro::Task<void> SysCdkApi::useCdk(QString code) {
    const QJsonObject payload{{QStringLiteral("code"), code}};
    auto request = m_api.post(QStringLiteral("/sysCdk/useCdk"), payload);
    co_await request;
}

} // namespace kivo
