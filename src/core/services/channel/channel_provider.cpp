#include "services/channel/channel_provider.h"

#include "api/channel/channel_api.h"
#include "services/user/user_service.h"

#include <algorithm>

#include <qcoro/qcorosignal.h>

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
    if (m_running) {
        // The running load may have read the list before this ask; the next one starts after it.
        m_reloadWanted = true;
        const quint64 awaited = m_runsStarted + 1;
        while (m_runsFinished < awaited) {
            auto finishing = qCoro(this, &ChannelProvider::loadFinished);
            co_await finishing;
        }
        if (m_runsFinished == awaited && m_lastRunError)
            std::rethrow_exception(m_lastRunError);
        co_return;
    }
    m_running = true;
    // Each caller hears how the run that served it went: this one the first run, waiters the later ones.
    std::exception_ptr ownError;
    const quint64 ownRun = m_runsStarted + 1;
    do {
        m_reloadWanted = false;
        const quint64 run = ++m_runsStarted;
        std::exception_ptr error;
        try {
            auto fetching = fetchChannels();
            co_await fetching;
        } catch (...) {
            error = std::current_exception();
        }
        if (run == ownRun)
            ownError = error;
        m_runsFinished = run;
        m_lastRunError = error;
        // Waiters resume inside this emit; an ask they make joins this loop as one more run.
        emit loadFinished();
    } while (m_reloadWanted);
    m_running = false;
    if (ownError)
        std::rethrow_exception(ownError);
}

QCoro::Task<void> ChannelProvider::fetchChannels() {
    auto checking = m_signedIn();
    const bool signedIn = co_await checking;
    if (!signedIn) {
        setChannels({});
        co_return;
    }
    setLoading(true);
    try {
        auto api = m_apiFactory();
        auto loading = api.getChannelList();
        auto channels = co_await loading;
        m_loading = false;
        setChannels(std::move(channels));
        emit loadingChanged(false);
    } catch (...) {
        setLoading(false);
        throw;
    }
}

void ChannelProvider::setChannels(QList<Channel> channels) {
    const bool same = std::equal(channels.cbegin(), channels.cend(), m_channels.cbegin(), m_channels.cend(),
                                 [](const Channel &a, const Channel &b) { return a.toJson() == b.toJson(); });
    m_channels = std::move(channels);
    if (!same)
        emit channelsChanged();
    emit changed();
}

void ChannelProvider::setLoading(bool loading) {
    m_loading = loading;
    emit loadingChanged(loading);
    emit changed();
}

QCoro::Task<void> ChannelProvider::loadChannelPermission(const QString &channelId) {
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
    emit permissionChanged();
    emit changed();
}

} // namespace kivo
