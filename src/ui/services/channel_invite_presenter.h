#pragma once

#include "services/local/invitation_presenter.h"

#include <QObject>
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace kivo {

class ApiService;

// The screen side of the local invitation server: raises the main window, opens a server the member
// belongs to, and otherwise shows the invitation dialog over the main window.
class ChannelInvitePresenter : public QObject, public InvitationPresenter {
    Q_OBJECT
public:
    // Joins through that REST client.
    explicit ChannelInvitePresenter(ApiService &api, QObject *parent = nullptr);
    ~ChannelInvitePresenter() override;

    bool bringToFront() override;
    std::optional<QString> knownServerDefaultChannel(const QString &channelId) override;
    void openServer(const QString &path) override;
    void showInvitation(const ChannelInviteInfo &info) override;

    // The member's server of that id -> its default channel; set by the start-up code.
    using KnownServerLookup = std::function<std::optional<QString>(const QString &channelId)>;
    void setKnownServerLookup(KnownServerLookup lookup) { m_knownServer = std::move(lookup); }
    // Runs after a successful join, before the navigation (reloads the member's server list).
    void setAfterJoin(std::function<QCoro::Task<void>()> afterJoin) { m_afterJoin = std::move(afterJoin); }

    // The open invitation dialog, or null.
    QWidget *dialog() const { return m_dialog; }

private:
    void closeDialog();

    ApiService &m_api;
    KnownServerLookup m_knownServer;
    std::function<QCoro::Task<void>()> m_afterJoin;
    QPointer<QWidget> m_dialog;
};

} // namespace kivo
