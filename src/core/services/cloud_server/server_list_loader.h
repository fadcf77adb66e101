#pragma once

#include "models/cloud/cloud_server.h"

#include <QList>
#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class CloudServerStore;

// Loads the member's rented servers into the provider: the home page's list, and the order, renewal,
// upgrade, reinstall and redeem-code pages after they changed what the member rents. Loads run one after
// another: one asked for while another runs starts when that one ends, so the reply of the newest request is
// the list that stays and one connection pass runs at a time. The home page's own requests (a wheel turn or
// a pull at the top, "重试") join the load that runs instead of queueing behind it.
class ServerListLoader : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<QList<cloud::CloudServerPtr>>()>;

    ServerListLoader(ApiService &api, CloudServerStore &provider, QObject *parent = nullptr);

    // Where the list comes from; by default ServersApi::getMyServers.
    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }

    // Loading on and the error cleared, the list fetched and handed to the provider, the error's text kept on
    // a failure, loading off last. Never fails.
    QCoro::Task<> refreshServerList();
    // The home page's own load: the error and the end of loading are stored only while `stillShown` holds,
    // so a page closed during its load leaves the provider for the route change to reset. While a load runs
    // or waits, it ends with that load and starts none of its own.
    QCoro::Task<> loadForPage(std::function<bool()> stillShown);

    bool isRunning() const { return m_running; }
    // Loads waiting for their turn.
    int waiting() const { return m_waiting; }

signals:
    void loadFinished();

private:
    QCoro::Task<> load(std::function<bool()> stillShown, bool joinRunning);

    CloudServerStore &m_provider;
    Fetch m_fetch;
    bool m_running = false;
    int m_waiting = 0;
    quint64 m_started = 0;
    quint64 m_finished = 0;
};

} // namespace kivo
