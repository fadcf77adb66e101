#pragma once

#include "models/channel/channel.h"
#include "models/channel/channel_permission.h"
#include "utils/request_generation.h"

#include <QList>
#include <QObject>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class ChannelApi;

// The app-wide holder of the member's servers, the loading flag and the permission map of the
// server opened last. Start-up creates the one instance; tests make their own.
class ChannelProvider : public QObject {
    Q_OBJECT
public:
    using SignedInCheck = std::function<QCoro::Task<bool>()>;
    using ApiFactory = std::function<ChannelApi()>;

    // Lists through that REST client while the check answers that a user is signed in.
    ChannelProvider(ApiService &api, SignedInCheck signedIn, QObject *parent = nullptr);

    const QList<Channel> &channels() const { return m_channels; }
    bool isLoading() const { return m_loading; }
    const std::optional<ChannelPermission> &permission() const { return m_permission; }
    // The server whose map `permission` holds or is being loaded; empty when none.
    const QString &permissionChannelId() const { return m_permissionChannelId; }
    // The listed server of that id, or nothing.
    std::optional<Channel> channelById(const QString &id) const;

    // Reloads the list and rethrows a failed request. Asked while a load runs, it waits for one more load
    // after the running one (asks made meanwhile share it) and rethrows that load's failure.
    QCoro::Task<void> loadChannels();
    // Loads the permission map of one server; rethrows a failed request. Another server's map is
    // dropped at once, so a failed load never leaves it in force; a failed reload of the same server
    // keeps its map. A reply that arrives after a newer call started is dropped.
    QCoro::Task<void> loadChannelPermission(QString channelId);
    // Empties the list and the permission map (signing out); replies of loads running now are dropped.
    void clear();
    // A name saved here: the listed records take it, and every view that shows it follows without a reload.
    void renameServer(const QString &channelId, const QString &name);
    void renameGroup(const QString &channelId, const QString &groupId, const QString &name);
    void renameChannelSon(const QString &channelId, const QString &channelSonId, const QString &name);

    void setSignedInCheck(SignedInCheck check) { m_signedIn = std::move(check); }
    void setApiFactory(ApiFactory factory) { m_apiFactory = std::move(factory); }

signals:
    // Any of the finer signals below.
    void changed();
    // The list changed: a server added, removed, moved or its record changed.
    void channelsChanged();
    void loadingChanged(bool loading);
    void permissionChanged();
    // A name saved by the member; the listed record, when there is one, has it already.
    void serverRenamed(const QString &channelId, const QString &name);
    void groupRenamed(const QString &channelId, const QString &groupId, const QString &name);
    void channelSonRenamed(const QString &channelId, const QString &channelSonId, const QString &name);

private:
    class NextRun;
    struct Waiter {
        quint64 run;
        std::coroutine_handle<> handle;
        std::exception_ptr *error;
    };

    QCoro::Task<void> fetchChannels();
    void resumeWaiters(quint64 finishedRun, const std::exception_ptr &error);
    void setChannels(QList<Channel> channels);
    void setLoading(bool loading);

    QList<Channel> m_channels;
    bool m_loading = false;
    bool m_running = false; // a load, its sign-in check included, runs
    bool m_reloadWanted = false;
    quint64 m_runsStarted = 0;
    std::vector<Waiter> m_waiters;
    RequestGeneration m_listRequests;
    std::optional<ChannelPermission> m_permission;
    QString m_permissionChannelId;
    RequestGeneration m_permissionRequests;
    SignedInCheck m_signedIn;
    ApiFactory m_apiFactory;
};

} // namespace kivo
