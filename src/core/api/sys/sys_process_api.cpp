#include "api/sys/sys_process_api.h"

#include "services/api_exception.h"
#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

SysProcessApi::SysProcessApi(ApiService &api) : m_api(api) {}

QCoro::Task<QList<ServerProcessInfo>> SysProcessApi::getProcess() {
    auto request = m_api.get(QStringLiteral("/sysProcess/getProcess"));
    const QJsonValue payload = co_await request;
    QList<ServerProcessInfo> programs;
    if (!payload.isArray())
        co_return programs;
    for (const auto &item : payload.toArray()) {
        if (!item.isObject())
            throw JsonError(QStringLiteral("进程列表项不是对象"));
        programs.append(ServerProcessInfo::fromJson(item.toObject()));
    }
    co_return programs;
}

} // namespace kivo
