#pragma once

#include <functional>
#include <memory>

namespace kivo {

// A cancellable single-shot delay. Widgets take it injectable so tests drive time by hand.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void start(int milliseconds, std::function<void()> action) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // A timer on the event loop.
    static std::unique_ptr<OneShotTimer> create();
};

} // namespace kivo
