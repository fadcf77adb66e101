#pragma once

#include "models/channel/channel_user.h"
#include "models/channel/channel_user_setting.h"

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;

// REST client of "/channelUser": a server's members. Failures are ApiService's or a JsonError.
class ChannelUserApi {
public:
    explicit ChannelUserApi(ApiService &api);

    static constexpr int kPageSize = 50;
    static constexpr int kSettingPageSize = 20;

    QCoro::Task<ChannelUserResponse> getChannelUser(QString channelId, int currentPage);
    // The role and keyword are sent only when given.
    QCoro::Task<member_settings::ChannelUserSettingResponse>
    getChannelUserBySetting(QString channelId, std::optional<QString> channelRoleId, int currentPage,
                            std::optional<QString> keyword);
    QCoro::Task<void> kickChannelUser(QString channelId, QString channelUserId);

private:
    ApiService &m_api;
};

} // namespace kivo
