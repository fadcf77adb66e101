#include "api/sys/sys_random_nickname_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

namespace kivo {

SysRandomNicknameApi::SysRandomNicknameApi(ApiService &api) : m_api(api) {}

QCoro::Task<QString> SysRandomNicknameApi::getRandomNickname() {
    auto request = m_api.get(QStringLiteral("/sysRandomNickname/getRandomNickname"));
    const QJsonValue body = co_await request;
    if (!body.isString())
        throw JsonError(QStringLiteral("随机昵称格式错误"));
    co_return body.toString();
}

} // namespace kivo
