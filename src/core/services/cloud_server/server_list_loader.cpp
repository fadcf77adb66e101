#include "services/cloud_server/server_list_loader.h"

#include "api/cloud/servers_api.h"
#include "services/cloud_server/cloud_server_store.h"

#include <QPointer>
#include <exception>

#include <qcoro/qcorosignal.h>

namespace kivo {

ServerListLoader::ServerListLoader(ApiService &api, CloudServerStore &provider, QObject *parent)
    : QObject(parent), m_provider(provider), m_fetch([&api] { return cloud::ServersApi(api).getMyServers(); }) {}

QCoro::Task<> ServerListLoader::refreshServerList() { return load({}, false); }

QCoro::Task<> ServerListLoader::loadForPage(std::function<bool()> stillShown) {
    return load(std::move(stillShown), true);
}

QCoro::Task<> ServerListLoader::load(std::function<bool()> stillShown, bool joinRunning) {
    QPointer self(this);
    if (joinRunning && m_running) {
        // The newest load, the waiting one when there is one, brings the list this request asks for.
        const quint64 until = m_started + (m_waiting > 0 ? 1 : 0);
        while (m_finished < until) {
            co_await qCoro(this, &ServerListLoader::loadFinished);
            if (!self)
                co_return;
        }
        co_return;
    }
    // Wait for the running load; of several waiting, the first woken takes the turn and the rest wait again.
    while (m_running) {
        ++m_waiting;
        co_await qCoro(this, &ServerListLoader::loadFinished);
        if (!self)
            co_return;
        --m_waiting;
    }
    m_running = true;
    ++m_started;
    CloudServerStore &provider = m_provider;
    provider.setLoading(true);
    provider.setErrorMessage({});
    QString error;
    try {
        const auto servers = co_await m_fetch();
        if (!self)
            co_return;
        provider.setServers(servers);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("获取服务器列表失败");
    } catch (...) {
        error = QStringLiteral("获取服务器列表失败");
    }
    if (!self)
        co_return;
    const bool store = !stillShown || stillShown();
    if (store) {
        if (!error.isEmpty())
            provider.setErrorMessage(error);
        provider.setLoading(false);
    }
    m_running = false;
    ++m_finished;
    emit loadFinished();
}

} // namespace kivo
