#include "services/channel/channel_provider.h"

#include "api/channel/channel_api.h"
#include "services/user/user_service.h"

namespace kivo {

namespace {
QCoro::Task<bool> sessionExists() { co_return UserService::instance().isLoggedIn(); }
} // namespace

ChannelProvider::ChannelProvider(QObject *parent)
    : QObject(parent), m_signedIn(sessionExists), m_apiFactory([] { return ChannelApi(); }) {}

ChannelProvider &ChannelProvider::instance() {
    static ChannelProvider *provider = new ChannelProvider();
    return *provider;
}

std::optional<Channel> ChannelProvider::channelById(const QString &id) const {
    for (const auto &channel : m_channels)
        if (channel.id == id)
            return channel;
    return std::nullopt;
}

QCoro::Task<void> ChannelProvider::loadChannels() {
    if (m_loading)
        co_return;
    auto checking = m_signedIn();
    const bool signedIn = co_await checking;
    if (!signedIn) {
        m_channels.clear();
        emit changed();
        co_return;
    }
    m_loading = true;
    emit changed();
    try {
        auto api = m_apiFactory();
        auto loading = api.getChannelList();
        m_channels = co_await loading;
    } catch (...) {
        m_loading = false;
        emit changed();
        throw;
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<void> ChannelProvider::loadChannelPermission(QString channelId) {
    const quint64 ticket = m_permissionRequests.next();
    try {
        auto api = m_apiFactory();
        auto loading = api.getChannelPermissions(channelId);
        auto permission = co_await loading;
        // A server opened since then has its own request; this map would be the wrong server's.
        if (!m_permissionRequests.isCurrent(ticket))
            co_return;
        m_permission = std::move(permission);
    } catch (...) {
        emit changed();
        throw;
    }
    emit changed();
}

} // namespace kivo
