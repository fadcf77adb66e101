#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>

// The longest gap between the ticks of a precise timer on the thread that made it, and how many gaps passed
// one frame (16 ms) and 50 ms. Also the most CPU time the thread spent within one gap: on a busy machine a gap
// also counts the time other processes had the core, this only the thread's own work.
class StallProbe {
public:
    explicit StallProbe(int intervalMs = 1) : m_intervalMs(intervalMs) {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double gapMs = double(now - m_last) / 1e6;
            m_last = now;
            const double cpu = threadCpuMs();
            const double busyMs = cpu - m_lastCpu;
            if (busyMs > m_longestBusy) {
                m_longestBusy = cpu - m_lastCpu;
                m_longestBusyAtMs = double(now) / 1e6;
            }
            m_lastCpu = cpu;
            if (gapMs > m_longest) {
                m_longest = gapMs;
                m_longestAtMs = double(now) / 1e6;
            }
            m_over16 += gapMs > 16;
            m_over50 += gapMs > 50;
            if (gapMs > 16 && m_onStall)
                m_onStall(double(now) / 1e6, gapMs, busyMs);
        });
    }
    void start() {
        m_longest = 0;
        m_longestAtMs = 0;
        m_longestBusy = 0;
        m_longestBusyAtMs = 0;
        m_lastCpu = threadCpuMs();
        m_over16 = m_over50 = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(m_intervalMs);
    }
    void stop() { m_timer.stop(); }
    // Told of every gap over 16 ms: when it ended (ms after start()), how long it was and the thread's work in it.
    void onStall(std::function<void(double atMs, double gapMs, double busyMs)> hook) { m_onStall = std::move(hook); }
    double longestMs() const { return m_longest; }
    // The most CPU time of the thread between two ticks, and when that gap ended (ms after start()).
    double longestBusyMs() const { return m_longestBusy; }
    double longestBusyAtMs() const { return m_longestBusyAtMs; }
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
    std::function<void(double, double, double)> m_onStall;

public:
    static double threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

private:
    double m_longestBusy = 0;
    double m_longestBusyAtMs = 0;
    double m_lastCpu = 0;
    int m_over16 = 0;
    int m_over50 = 0;
};
