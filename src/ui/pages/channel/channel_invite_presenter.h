#pragma once

#include "services/local/invitation_presenter.h"
#include "utils/request_generation.h"
#include "utils/task_scope.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace kivo {

class ApiService;
class CoreServices;
class ChannelInviteDialog;
class ImageLoader;
struct ChannelInviteInfo;

// The screen side of the local invitation server: raises the main window, resolves the handed-over
// code, opens the server when the member belongs to it and otherwise asks to join.
class ChannelInvitePresenter : public QObject, public InvitationPresenter {
    Q_OBJECT
public:
    ChannelInvitePresenter(ApiService &api, ImageLoader *images, QObject *parent = nullptr);
    ~ChannelInvitePresenter() override;

    // Serves the local invitation server of `core`: the member's servers are looked up in its server
    // list, which a join reloads.
    void install(CoreServices &core);

    bool bringToFront() override;
    // The router is there to show the server or the dialog over.
    bool canPresent() const override;
    QCoro::Task<Outcome> handOver(QString code, std::chrono::milliseconds limit, StillWanted wanted) override;

    // The member's server of that id -> its default channel; set by the start-up code.
    using KnownServerLookup = std::function<std::optional<QString>(const QString &channelId)>;
    void setKnownServerLookup(KnownServerLookup lookup) { m_knownServer = std::move(lookup); }
    // Runs after a successful join, before the navigation (reloads the member's server list).
    void setAfterJoin(std::function<QCoro::Task<void>()> afterJoin) { m_afterJoin = std::move(afterJoin); }

    // The accept dialog this presenter opened, while it is open.
    ChannelInviteDialog *dialog() const;

private:
    QCoro::Task<Outcome> present(ChannelInviteInfo info, quint64 ticket, StillWanted wanted);
    void closeDialog();

    ApiService &m_api;
    ImageLoader *m_images;
    KnownServerLookup m_knownServer;
    std::function<QCoro::Task<void>()> m_afterJoin;
    QPointer<ChannelInviteDialog> m_dialog;
    RequestGeneration m_generation;
    TaskScope m_tasks;
};

} // namespace kivo
