#pragma once

#include <QObject>

#include <functional>

class QScrollArea;

namespace kivo {

// Turns a wheel turn upwards at the top of a scroll area into the pull-to-refresh gesture.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    PullToRefresh(QScrollArea *area, std::function<void()> onRefresh);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollArea *m_area;
    std::function<void()> m_onRefresh;
};

} // namespace kivo
