#pragma once

#include <QString>

namespace kivo {

// What the local invitation server needs of the screen; the UI installs an implementation.
class InvitationPresenter {
public:
    virtual ~InvitationPresenter() = default;
    // Shows and raises the main window; false when the system refused to bring it to the front.
    virtual bool bringToFront() = 0;
    // Whether a screen is there to take an invitation over.
    virtual bool canPresent() const = 0;
    // Takes over an invitation code handed over by the web site. Only the code is used: what it
    // stands for is asked of the API server, never taken from the hand-over.
    virtual void handOver(const QString &code) = 0;
};

} // namespace kivo
