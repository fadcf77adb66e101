#pragma once

// Start-up measurement for the benchmark: when KIVO_STARTUP_PROBE is set, the first paint of the
// watched widget prints "kivo-first-paint <steady clock ns> <resident KiB>" and ends the process.
// Header-only and free of the client's libraries, so the bare reference window uses it too.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace kivo {

class StartupProbe : public QObject {
public:
    static bool enabled() { return qEnvironmentVariableIsSet("KIVO_STARTUP_PROBE"); }

    // Watches `widget`; the report follows its first paint.
    static void watch(QWidget *widget) {
        if (enabled() && widget)
            widget->installEventFilter(new StartupProbe(widget));
    }

    // A named step on the way to the first paint: "kivo-mark <name> <steady clock ns> <resident KiB>".
    static void mark(const char *name) {
        if (enabled())
            std::printf("kivo-mark %s %lld %ld\n", name, nowNs(), residentKiB());
    }

    static long residentKiB() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            // Right after this paint has been handed over.
            QTimer::singleShot(0, this, [] {
                std::printf("kivo-first-paint %lld %ld\n", nowNs(), residentKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    static long long nowNs() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    }

    explicit StartupProbe(QObject *parent) : QObject(parent) {}
    bool m_reported = false;
};

} // namespace kivo
