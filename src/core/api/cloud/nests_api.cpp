#include "api/cloud/nests_api.h"

#include "api/cloud/cloud_reply.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QList<Game>> NestsApi::getGames() {
    const QJsonValue body = co_await m_api.get(QStringLiteral("/nests/getGames"));
    co_return listOrEmpty<Game>(body, QStringLiteral("游戏列表"));
}

} // namespace kivo::cloud
