#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include <qcoro/qcorotask.h>

namespace kivo {

// What the local invitation server needs of the screen; the UI installs an implementation.
class InvitationPresenter {
public:
    // How a hand-over ended: shown (the server opened, or the offer to join is up), or why not.
    struct Outcome {
        bool shown = false;
        QString failure;
    };
    // Whether the web page still waits for the answer; once false, nothing may be shown for it.
    using StillWanted = std::function<bool()>;

    virtual ~InvitationPresenter() = default;
    // Shows and raises the main window; false when the system refused to bring it to the front.
    virtual bool bringToFront() = 0;
    // Whether a screen is there to take an invitation over.
    virtual bool canPresent() const = 0;
    // Takes over an invitation code handed over by the web site and ends once what it stands for is on the
    // screen, or with why it is not; within `limit`, as the web page waits no longer. Only the code is used:
    // what it stands for is asked of the API server, never taken from the hand-over.
    virtual QCoro::Task<Outcome> handOver(QString code, std::chrono::milliseconds limit, StillWanted wanted) = 0;
};

} // namespace kivo
