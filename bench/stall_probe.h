#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

// The longest gap between the ticks of a precise timer on the thread that made it, and how many gaps passed
// one frame (16 ms) and 50 ms.
class StallProbe {
public:
    explicit StallProbe(int intervalMs = 1) : m_intervalMs(intervalMs) {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double gapMs = double(now - m_last) / 1e6;
            m_last = now;
            if (gapMs > m_longest) {
                m_longest = gapMs;
                m_longestAtMs = double(now) / 1e6;
            }
            m_over16 += gapMs > 16;
            m_over50 += gapMs > 50;
        });
    }
    void start() {
        m_longest = 0;
        m_longestAtMs = 0;
        m_over16 = m_over50 = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(m_intervalMs);
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return m_longest; }
    // When the longest gap ended, in ms after start().
    double longestAtMs() const { return m_longestAtMs; }
    int over16() const { return m_over16; }
    int over50() const { return m_over50; }

private:
    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
    double m_longestAtMs = 0;
    int m_over16 = 0;
    int m_over50 = 0;
};
