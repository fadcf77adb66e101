#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// Runs the event loop until `done` holds; false after `boundMs` without it.
inline bool spin(const std::function<bool()> &done, int boundMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Like spin(), but the thread sleeps while no event waits, so its CPU time counts only the work it does.
inline bool spinAsleep(const std::function<bool()> &done, int boundMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    // Wakes a wait that no other event would end, so the bound still holds.
    QTimer wake;
    wake.start(50);
    while (!done()) {
        if (timer.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
