#pragma once

#include <QLabel>
#include <functional>

class QTimer;

namespace kivo {

// The line under a wallet's code: "二维码剩余N秒刷新", counting down once a second; one tick after 0
// it asks for a new code and starts again at refreshSecond.
class CountdownText : public QLabel {
    Q_OBJECT
public:
    CountdownText(int initialCountdown, int refreshSecond, std::function<void()> onRefresh, int tickMs,
                  QWidget *parent = nullptr);

    int countdown() const { return m_countdown; }
    void setInitialCountdown(int value);

private:
    void tick();
    void showCount();

    int m_countdown = 0;
    int m_refreshSecond = 60;
    std::function<void()> m_onRefresh;
    QTimer *m_timer = nullptr;
};

} // namespace kivo
