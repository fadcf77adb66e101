#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QScrollArea;
class QWidget;

namespace kivo {

// Turns a wheel turn upwards at the top of a scroll area into the pull-to-refresh gesture. A pull is one gesture:
// upward turns at the top that follow each other with less than kGestureGapMs between them refresh once, at the
// first, so a flick of several notches is not several reloads.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kGestureGapMs = 600;

    PullToRefresh(QScrollArea *area, std::function<void()> onRefresh);

    // A view shown in the area's place while the refresh runs (its loading placeholder): upward turns over it
    // belong to the pull under way, however slow, and never start one.
    void addPlaceholder(QWidget *placeholder);

    // Milliseconds on a steady clock; by default the time since the pull was made. For tests.
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScrollArea *m_area;
    std::function<void()> m_onRefresh;
    QElapsedTimer m_made;
    std::function<qint64()> m_now;
    // When the last turn of the current pull came; none outside a pull.
    qint64 m_lastTurn = -1;
};

} // namespace kivo
