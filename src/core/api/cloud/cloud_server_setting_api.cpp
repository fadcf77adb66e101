#include "api/cloud/cloud_server_setting_api.h"

#include "api/cloud/cloud_reply.h"
#include "api/path_segment.h"
#include "services/api_service.h"

namespace kivo::cloud {

namespace {

[[noreturn]] void throwGameConfigError(const QString &prefix, const std::exception &cause) {
    const QString text = prefix + errorText(cause);
    if (const auto *refused = dynamic_cast<const ApiException *>(&cause)) {
        ApiException wrapped(text, refused->status());
        if (refused->isSilent())
            wrapped.noShowError();
        throw wrapped;
    }
    if (dynamic_cast<const NetworkError *>(&cause))
        throw NetworkError(text);
    throw PayloadError(text);
}

} // namespace

QCoro::Task<QList<GameConfigGroup>> CloudServerSettingApi::getGameConfig(QString serverId) {
    try {
        const QJsonValue body =
            co_await m_api.get(QStringLiteral("/cloudServerSetting/getGameConfig/") + pathSegment(m_api, serverId));
        co_return replyList<GameConfigGroup>(body, QStringLiteral("游戏配置"));
    } catch (const std::exception &e) {
        throwGameConfigError(QStringLiteral("获取游戏配置失败: "), e);
    }
}

QCoro::Task<void> CloudServerSettingApi::saveGameConfig(QString serverId, QJsonArray formConfig) {
    const QJsonObject body{{QStringLiteral("serverId"), serverId}, {QStringLiteral("formConfig"), formConfig}};
    try {
        co_await m_api.post(QStringLiteral("/cloudServerSetting/saveGameConfig"), body);
    } catch (const std::exception &e) {
        throwGameConfigError(QStringLiteral("保存游戏配置失败: "), e);
    }
}

} // namespace kivo::cloud
