#include "api/user/user_process_api.h"

#include "services/api_service.h"

#include <QJsonArray>

namespace kivo {

UserProcessApi::UserProcessApi(ApiService &api) : m_api(api) {}

QCoro::Task<void> UserProcessApi::submitProcess(QList<ProcessSubmitData> entries) {
    QJsonArray body;
    for (const auto &entry : entries)
        body.append(entry.toJson());
    auto posting = m_api.post(QStringLiteral("/userProcess/subProcess"), QJsonValue(body));
    co_await posting;
}

} // namespace kivo
