#include "services/channel/channel_provider.h"

#include "api/channel/channel_api.h"

#include <QPointer>
#include <algorithm>

namespace kivo {

ChannelProvider::ChannelProvider(ApiService &api, SignedInCheck signedIn, QObject *parent)
    : QObject(parent), m_signedIn(std::move(signedIn)), m_apiFactory([&api] { return ChannelApi(api); }) {}

std::optional<Channel> ChannelProvider::channelById(const QString &id) const {
    for (const auto &channel : m_channels)
        if (channel.id == id)
            return channel;
    return std::nullopt;
}

// Suspends an ask made during a load until the run after the current one has ended, and rethrows that
// run's failure.
class ChannelProvider::NextRun {
public:
    explicit NextRun(ChannelProvider *provider) : m_provider(provider) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        m_provider->m_waiters.push_back({m_provider->m_runsStarted + 1, handle, &m_error});
    }
    void await_resume() const {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    ChannelProvider *m_provider;
    std::exception_ptr m_error;
};

QCoro::Task<void> ChannelProvider::loadChannels() {
    if (m_running) {
        // The running load may have read the list before this ask; the next one starts after it.
        m_reloadWanted = true;
        NextRun nextRun(this);
        co_await nextRun;
        co_return;
    }
    m_running = true;
    // The REST client ends its requests when it is destroyed, after this holder: nothing may touch it then.
    QPointer<ChannelProvider> self(this);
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
        if (!self)
            co_return;
        if (run == ownRun)
            ownError = error;
        // An ask made by a resumed waiter joins this loop as one more run.
        resumeWaiters(run, error);
    } while (m_reloadWanted);
    m_running = false;
    if (ownError)
        std::rethrow_exception(ownError);
}

void ChannelProvider::resumeWaiters(quint64 finishedRun, const std::exception_ptr &error) {
    std::vector<Waiter> ready;
    std::erase_if(m_waiters, [&](const Waiter &waiter) {
        if (waiter.run > finishedRun)
            return false;
        ready.push_back(waiter);
        return true;
    });
    for (const Waiter &waiter : ready) {
        *waiter.error = error;
        waiter.handle.resume();
    }
}

QCoro::Task<void> ChannelProvider::fetchChannels() {
    const quint64 ticket = m_listRequests.next();
    QPointer<ChannelProvider> self(this);
    auto checking = m_signedIn();
    const bool signedIn = co_await checking;
    if (!self)
        co_return;
    // Signed out meanwhile: this list would be the previous member's.
    if (!m_listRequests.isCurrent(ticket))
        co_return;
    if (!signedIn) {
        setChannels({});
        co_return;
    }
    setLoading(true);
    try {
        auto api = m_apiFactory();
        auto loading = api.getChannelList();
        auto channels = co_await loading;
        if (!self)
            co_return;
        if (!m_listRequests.isCurrent(ticket)) {
            setLoading(false);
            co_return;
        }
        m_loading = false;
        setChannels(std::move(channels));
        emit loadingChanged(false);
    } catch (...) {
        if (!self)
            co_return;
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

void ChannelProvider::renameServer(const QString &channelId, const QString &name) {
    QList<Channel> renamed = m_channels;
    for (Channel &channel : renamed)
        if (channel.id == channelId)
            channel.name = name;
    setChannels(std::move(renamed));
    emit serverRenamed(channelId, name);
}

void ChannelProvider::renameGroup(const QString &channelId, const QString &groupId, const QString &name) {
    QList<Channel> renamed = m_channels;
    for (Channel &channel : renamed)
        if (channel.id == channelId && channel.channelGroups)
            for (ChannelGroup &group : *channel.channelGroups)
                if (group.id == groupId)
                    group.name = name;
    setChannels(std::move(renamed));
    emit groupRenamed(channelId, groupId, name);
}

void ChannelProvider::renameChannelSon(const QString &channelId, const QString &channelSonId, const QString &name) {
    QList<Channel> renamed = m_channels;
    for (Channel &channel : renamed)
        if (channel.id == channelId && channel.channelGroups)
            for (ChannelGroup &group : *channel.channelGroups)
                for (ChannelSon &son : group.channelSons)
                    if (son.id == channelSonId)
                        son.name = name;
    setChannels(std::move(renamed));
    emit channelSonRenamed(channelId, channelSonId, name);
}

void ChannelProvider::clear() {
    m_listRequests.invalidate();
    m_permissionRequests.invalidate();
    const bool hadPermission = m_permission.has_value();
    m_permission.reset();
    m_permissionChannelId.clear();
    if (hadPermission)
        emit permissionChanged();
    if (m_loading) {
        m_loading = false;
        emit loadingChanged(false);
    }
    setChannels({});
}

QCoro::Task<void> ChannelProvider::loadChannelPermission(QString channelId) {
    const quint64 ticket = m_permissionRequests.next();
    if (channelId != m_permissionChannelId) {
        m_permissionChannelId = channelId;
        if (m_permission) {
            m_permission.reset();
            emit permissionChanged();
            emit changed();
        }
    }
    QPointer<ChannelProvider> self(this);
    try {
        auto api = m_apiFactory();
        auto loading = api.getChannelPermissions(channelId);
        auto permission = co_await loading;
        if (!self)
            co_return;
        // A server opened since then has its own request; this map would be the wrong server's.
        if (!m_permissionRequests.isCurrent(ticket))
            co_return;
        m_permission = std::move(permission);
    } catch (...) {
        if (!self)
            co_return;
        emit changed();
        throw;
    }
    emit permissionChanged();
    emit changed();
}

} // namespace kivo
