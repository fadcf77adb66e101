#pragma once

#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace kivo {

namespace platform {
class PingRunner;
}

class NetworkUtils {
public:
    // Round-trip time in milliseconds of one echo request, or -1. Only an IPv4 or IPv6 literal or a
    // host name is pinged; anything else gives -1 without starting a process.
    static QCoro::Task<int> pingIp(QString address);

    // The time in a ping output, or -1: "time=12ms", "时间<1ms", "時間=3ms" (and the "time=0.045 ms" of
    // iputils); "<1ms" counts as 1.
    static int parsePingOutput(const QString &output);
    static bool isPingableAddress(const QString &address);
    // Links from the server or other members open only over http(s), and only with a host.
    static bool isOpenableLink(const QUrl &url);

    // Tests replace the system's ping; nullptr restores it.
    static void setPingRunner(platform::PingRunner *runner);
};

} // namespace kivo
