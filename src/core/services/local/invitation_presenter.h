#pragma once

#include <QString>
#include <optional>

namespace kivo {

struct ChannelInviteInfo;

// What the local invitation server needs of the screen; the UI installs an implementation.
class InvitationPresenter {
public:
    virtual ~InvitationPresenter() = default;
    // Shows and raises the main window; false when the system refused to bring it to the front.
    virtual bool bringToFront() = 0;
    // The default channel of the member's server with this id ("" when it has none); nothing when the
    // member does not belong to it.
    virtual std::optional<QString> knownServerDefaultChannel(const QString &channelId) = 0;
    // Closes dialogs and pushed pages, then navigates to the path.
    virtual void openServer(const QString &path) = 0;
    // Opens the invitation dialog for a server the member does not belong to.
    virtual void showInvitation(const ChannelInviteInfo &info) = 0;
};

} // namespace kivo
