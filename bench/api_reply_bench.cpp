// Large REST replies: a server list of 30 MB and one of 109 MB, streamed from a loopback fake server into
// ServersApi::getMyServers, each in a process of its own. Reports the longest stall of the event loop (a 1 ms
// timer) and how far the resident memory rose, with the client's reply reading as it is and, for comparison,
// unbounded and parsed on the event loop.
#include "fake_api_server.h"
#include "resident_memory.h"
#include "spin.h"
#include "stall_probe.h"

#include "api/cloud/servers_api.h"
#include "services/api_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <limits>
#include <memory>

using namespace kivo;

namespace {

// The process's peak resident memory in MB.
double peakResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A getMyServers envelope of about `megabytes` MB: servers as the platform lists them.
QByteArray serverList(int megabytes) {
    const QByteArray head = R"({"status":200,"message":"操作成功","body":[)";
    QByteArray out = head;
    out.reserve(qsizetype(megabytes) * 1024 * 1024 + 4096);
    for (int i = 0; out.size() < qsizetype(megabytes) * 1024 * 1024; ++i) {
        if (i > 0)
            out += ',';
        out += R"({"id":"srv-)" + QByteArray::number(i) + R"(","name":"我的世界生存服 )" + QByteArray::number(i) +
               R"(","state":"normal","status":"running","ip":"127.0.0.1","port":)" +
               QByteArray::number(25565 + i % 100) +
               R"(,"cpu":4,"memory":8192,"disk":40960,"expireTime":"2027-01-01T00:00:00","autoRenew":false,)"
               R"("gameId":"mc","gameName":"我的世界","eggId":"paper","description":")" +
               QByteArray(400, 'd') + R"(","tags":["生存","原版","Java"]})";
    }
    out += "]}";
    return out;
}

struct Outcome {
    double stallMs = 0;
    double risenMb = 0;
    double seconds = 0;
    QString result;
};

Outcome run(int megabytes, bool asBefore) {
    test::FakeApiServer server;
    server.listen();
    const auto body = std::make_shared<QByteArray>(serverList(megabytes));
    server.setHandler("GET", "/servers/getMyServers", [body](const test::RecordedRequest &) {
        auto offset = std::make_shared<qsizetype>(0);
        return test::FakeReply::streamed(
            [body, offset] {
                const QByteArray piece = body->mid(*offset, 256 * 1024);
                *offset += piece.size();
                return piece;
            },
            body->size());
    });
    ApiService api(server.baseUrl());
    if (asBefore) {
        constexpr qint64 kUnbounded = std::numeric_limits<qint64>::max();
        api.setReplyReading({kUnbounded, kUnbounded, {}});
    }
    const double before = residentMb();
    StallProbe probe;
    Outcome outcome;
    bool done = false;
    QElapsedTimer clock;
    auto call = [](ApiService *api, Outcome *outcome, bool *done) -> QCoro::Task<> {
        try {
            auto request = cloud::ServersApi(*api).getMyServers();
            const auto servers = co_await request;
            outcome->result = QStringLiteral("%1 servers").arg(servers.size());
        } catch (const std::exception &e) {
            outcome->result = QString::fromUtf8(e.what());
        }
        *done = true;
    };
    clock.start();
    probe.start();
    auto task = call(&api, &outcome, &done);
    spin([&] { return done; }, 600000);
    probe.stop();
    outcome.seconds = double(clock.elapsed()) / 1000.0;
    outcome.stallMs = probe.longestMs();
    outcome.risenMb = peakResidentMb() - before;
    return outcome;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3) {
        const Outcome o = run(args[1].toInt(), args[2] == QLatin1String("before"));
        std::printf("%.1f %.1f %.2f %s\n", o.stallMs, o.risenMb, o.seconds, qPrintable(o.result));
        return 0;
    }
    std::printf("reply    reading                       longest stall   resident rise   time     result\n");
    for (const int megabytes : {30, 109}) {
        for (const bool asBefore : {true, false}) {
            QProcess child;
            child.start(app.applicationFilePath(),
                        {QString::number(megabytes), asBefore ? QStringLiteral("before") : QStringLiteral("now")});
            child.waitForFinished(-1);
            const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(' ');
            if (fields.size() < 4) {
                std::printf("%d MB: the run failed\n", megabytes);
                continue;
            }
            std::printf("%3d MB   %-29s %8s ms   %9s MB   %5s s   %s\n", megabytes,
                        asBefore ? "unbounded, on the event loop" : "bounded, large ones on a worker",
                        qPrintable(fields[0]), qPrintable(fields[1]), qPrintable(fields[2]),
                        qPrintable(fields.mid(3).join(' ')));
        }
    }
    return 0;
}
