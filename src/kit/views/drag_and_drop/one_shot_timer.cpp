#include "views/drag_and_drop/one_shot_timer.h"

#include <QTimer>

namespace kivo {

namespace {
class EventLoopTimer : public OneShotTimer {
public:
    EventLoopTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_action)
                m_action();
        });
    }
    void start(int milliseconds, std::function<void()> action) override {
        m_action = std::move(action);
        m_timer.start(milliseconds);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};
} // namespace

std::unique_ptr<OneShotTimer> OneShotTimer::create() { return std::make_unique<EventLoopTimer>(); }

} // namespace kivo
