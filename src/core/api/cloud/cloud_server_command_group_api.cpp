#include "api/cloud/cloud_server_command_group_api.h"

#include "api/cloud/cloud_reply.h"
#include "api/path_segment.h"
#include "services/api_service.h"

namespace kivo::cloud {

QCoro::Task<QList<CloudServerCommandGroup>> CloudServerCommandGroupApi::getCommandTree(QString serverId) {
    const QJsonValue body =
        co_await m_api.get(QStringLiteral("/cloudServerCommandGroup/getCommandTree/") + pathSegment(m_api, serverId));
    co_return replyList<CloudServerCommandGroup>(body, QStringLiteral("快捷命令"));
}

} // namespace kivo::cloud
