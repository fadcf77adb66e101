#pragma once

#include "models/channel/channel.h"
#include "models/channel/channel_permission.h"
#include "utils/request_generation.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ChannelApi;

// The app-wide holder of the member's servers, the loading flag and the permission map of the
// server opened last. Start-up creates the one instance; tests make their own.
class ChannelProvider : public QObject {
    Q_OBJECT
public:
    using SignedInCheck = std::function<QCoro::Task<bool>()>;
    using ApiFactory = std::function<ChannelApi()>;

    explicit ChannelProvider(QObject *parent = nullptr);
    static ChannelProvider &instance();

    const QList<Channel> &channels() const { return m_channels; }
    bool isLoading() const { return m_loading; }
    const std::optional<ChannelPermission> &permission() const { return m_permission; }
    // The listed server of that id, or nothing.
    std::optional<Channel> channelById(const QString &id) const;

    // Reloads the list; returns at once while a list request runs; rethrows a failed request.
    QCoro::Task<void> loadChannels();
    // Loads the permission map of one server; rethrows a failed request, keeping the previous map.
    // A reply that arrives after a newer call started is dropped.
    QCoro::Task<void> loadChannelPermission(QString channelId);

    void setSignedInCheck(SignedInCheck check) { m_signedIn = std::move(check); }
    void setApiFactory(ApiFactory factory) { m_apiFactory = std::move(factory); }

signals:
    void changed();

private:
    QList<Channel> m_channels;
    bool m_loading = false;
    std::optional<ChannelPermission> m_permission;
    RequestGeneration m_permissionRequests;
    SignedInCheck m_signedIn;
    ApiFactory m_apiFactory;
};

} // namespace kivo
