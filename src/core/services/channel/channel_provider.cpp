#include "services/channel/channel_provider.h"

#include "api/channel/channel_api.h"
#include "services/api_service.h"
#include "services/session_access.h"

namespace kivo {

namespace {
// Until a session service says otherwise: signed in while the REST client's session holds a token.
QCoro::Task<bool> tokenStored() {
    auto *session = ApiService::instance().session();
    const auto token = session ? session->token() : std::nullopt;
    co_return token && !token->isEmpty();
}
} // namespace

ChannelProvider::ChannelProvider(QObject *parent)
    : QObject(parent), m_signedIn(tokenStored), m_apiFactory([] { return ChannelApi(); }) {}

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
    const bool signedIn = co_await m_signedIn();
    if (!signedIn) {
        m_channels.clear();
        emit changed();
        co_return;
    }
    m_loading = true;
    emit changed();
    try {
        auto api = m_apiFactory();
        m_channels = co_await api.getChannelList();
    } catch (...) {
        m_loading = false;
        emit changed();
        throw;
    }
    m_loading = false;
    emit changed();
}

QCoro::Task<void> ChannelProvider::loadChannelPermission(const QString &channelId) {
    try {
        auto api = m_apiFactory();
        m_permission = co_await api.getChannelPermissions(channelId);
    } catch (...) {
        emit changed();
        throw;
    }
    emit changed();
}

} // namespace kivo
