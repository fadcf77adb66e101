// Console stream benchmark: 10 MB of ANSI-coloured console output (about 100,000 lines) from a loopback
// console daemon (on its own thread) through the console connection service into one server's terminal,
// with a server-list listener attached. Reports the longest stall of the main thread, the time per line,
// the notifications, and the resident memory after 1 MB and after 10 MB; then the stall of one burst of
// 10,000 lines that arrives at once. Side by side, the same lines fed straight to the emulator library on the
// same thread, alone and keeping a scroll-back as the terminal does: the UI thread's time for the stream is
// reported as a multiple of both, and its goal is set against the library alone. Last, the stall of one console
// frame of 10 MB. Measured optimised, pinned to one core (taskset -c 3) of a machine loaded about twice its cores,
// three runs each: before the frame was read as it arrived, longest stalls of 177, 198 and 159 ms; after, 35, 28
// and 30 ms, of which the UI thread's own work was 18, 15 and 19 ms (the rest other processes' turns).
#include "fake_console_daemon.h"
#include "median.h"
#include "resident_memory.h"

#include "console_lines.h"
#include "services/api_service.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "spin.h"
#include "stall_probe.h"
#include "terminal/terminal_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vterm.h>

using namespace kivo;

namespace {

constexpr qint64 kDefaultTotalBytes = 10LL * 1000 * 1000;
constexpr qint64 kFirstMark = 1000LL * 1000;
constexpr int kBurstLines = 1000;
constexpr int kBigBurstLines = 10000;
constexpr double kStreamGoal = 1.5;
constexpr double kStallGoalMs = 16;
constexpr double kFrameStallGoalMs = 50;
constexpr int kBaselineRuns = 5;

// CPU time of the calling thread: the daemon shares the core, so wall time would count its work too.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The rows a scroll-back callback copies, in a ring as large as the terminal's scroll-back.
struct KeptRows {
    std::vector<VTermScreenCell> cells;
    int columns = 0;
    int next = 0;
};

int keepRow(int columns, const VTermScreenCell *cells, void *user) {
    auto &kept = *static_cast<KeptRows *>(user);
    const int count = std::min(columns, kept.columns);
    const auto slot = size_t(kept.next++ % kivo::TerminalModel::kScrollbackLines) * size_t(kept.columns);
    std::copy(cells, cells + count, kept.cells.begin() + std::ptrdiff_t(slot));
    return 1;
}

// The emulator library alone: a screen of the terminal's size fed the same lines, one write a line; with
// `scrollback`, a callback also copies each row that leaves the top, as any terminal keeping them needs.
double libraryAloneMs(const std::vector<QByteArray> &lines, bool scrollback) {
    const int rows = kivo::TerminalModel::kDefaultRows;
    const int columns = kivo::TerminalModel::kDefaultColumns;
    VTerm *vterm = vterm_new(rows, columns);
    vterm_set_utf8(vterm, 1);
    VTermScreen *screen = vterm_obtain_screen(vterm);
    vterm_screen_reset(screen, 1);
    KeptRows kept;
    static const VTermScreenCallbacks callbacks{.sb_pushline = keepRow};
    if (scrollback) {
        kept.columns = columns;
        kept.cells.resize(size_t(kivo::TerminalModel::kScrollbackLines) * size_t(columns));
        vterm_screen_set_callbacks(screen, &callbacks, &kept);
    }
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCREEN);
    const double start = threadCpuMs();
    for (const QByteArray &line : lines) {
        vterm_input_write(vterm, line.constData(), size_t(line.size()));
        vterm_screen_flush_damage(screen);
    }
    const double elapsed = threadCpuMs() - start;
    vterm_free(vterm);
    return elapsed;
}

// The text a console line shows: its colour sequences take no cells.
QString shownText(const QString &line) {
    static const QRegularExpression colours(QStringLiteral("\033\\[[0-9;]*m"));
    return QString(line).remove(colours);
}

// The last line written: each ends with "\r\n", so it is the row above the cursor.
QString lastShownLine(const TerminalModel &terminal) { return terminal.rowText(terminal.cursor().row - 1); }

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);

    QThread daemonThread;
    daemonThread.start();
    QObject anchor;
    anchor.moveToThread(&daemonThread);
    test::FakeConsoleDaemon *daemon = nullptr;
    QString url;
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            daemon = new test::FakeConsoleDaemon;
            daemon->setSimulation(false);
            daemon->listen();
            url = daemon->url();
        },
        Qt::BlockingQueuedConnection);
    bool authAsked = false;
    QObject::connect(daemon, &test::FakeConsoleDaemon::frameReceived, &app, [&](const QJsonObject &frame) {
        if (frame.value(QStringLiteral("event")).toString() == QLatin1String("auth"))
            authAsked = true;
    });
    auto sendLines = [daemon](int from, int count) {
        QMetaObject::invokeMethod(daemon, [daemon, from, count] {
            for (int n = from; n < from + count; ++n)
                daemon->sendEvent(QStringLiteral("console output"), {consoleLine(n)});
        });
    };

    ApiService api(QStringLiteral("http://127.0.0.1:9/api"));
    CloudServerStore provider;
    CloudServerWebSocketService service(api, provider);
    service.setTicketSource([url](QString) -> QCoro::Task<cloud::WebsocketInfo> {
        co_return cloud::WebsocketInfo{url, QStringLiteral("bench")};
    });
    provider.attach(service);
    const auto record = cloud::CloudServer::fromJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("bench")},
                                                                 {QStringLiteral("state"), QStringLiteral("normal")}});

    // What a page would do on each notification: read the list and the record's state.
    int notifications = 0;
    const auto onNotification = [&] {
        ++notifications;
        for (const auto &server : provider.servers())
            (void)server->getDisplayStatusTitle();
        if (const TerminalModel *terminal = provider.terminal(record->id))
            (void)terminal->rowCount();
    };
    QObject::connect(&provider, &CloudServerStore::listChanged, &app, onNotification);
    QObject::connect(&provider, &CloudServerStore::statusChanged, &app, onNotification);
    QObject::connect(&provider, &CloudServerStore::consoleChanged, &app, onNotification);
    // Each console line the service writes is counted by the store. The lines are not counted through the
    // service's event listeners: the client has none, and a listener costs the message built for it.
    qint64 handledBase = 0;
    const auto handled = [&] { return int(provider.consoleLinesWritten() - handledBase); };

    provider.setServers({record});
    if (!spin([&] { return authAsked; })) {
        std::printf("the console did not connect\n");
        return 1;
    }
    QMetaObject::invokeMethod(daemon, [daemon] { daemon->sendEvent(QStringLiteral("auth success")); });
    if (!spin([&] { return record->isAuthenticated; })) {
        std::printf("the console did not authenticate\n");
        return 1;
    }
    spin([] { return true; });
    handledBase = provider.consoleLinesWritten();

    // An optional argument streams that many MB instead, for profiling a shorter run.
    const qint64 totalBytes = argc > 1 ? qint64(std::atof(argv[1]) * 1e6) : kDefaultTotalBytes;
    // The sizes of the lines are counted before the clock starts: the UI thread does only the console's work.
    std::vector<qint64> burstBytes;
    for (qint64 counted = 0, line = 0; counted < totalBytes;) {
        qint64 burst = 0;
        for (const qint64 end = line + kBurstLines; line < end; ++line)
            burst += consoleLine(int(line)).toUtf8().size();
        burstBytes.push_back(burst);
        counted += burst;
    }

    const double before = residentMb();
    double atFirstMark = 0;
    StallProbe probe;
    probe.start();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    qint64 bytes = 0;
    int sent = 0;
    std::vector<double> burstMs;
    for (const qint64 burstSize : burstBytes) {
        bytes += burstSize;
        QElapsedTimer burst;
        burst.start();
        sendLines(sent, kBurstLines);
        sent += kBurstLines;
        if (!spinAsleep([&] { return handled() >= sent; })) {
            std::printf("the console stalled at %d lines\n", handled());
            return 1;
        }
        burstMs.push_back(double(burst.nsecsElapsed()) / 1e6);
        if (atFirstMark == 0 && bytes >= kFirstMark)
            atFirstMark = residentMb();
    }
    const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    const double cpuMs = threadCpuMs() - cpuStart;
    probe.stop();
    const double atEnd = residentMb();
    std::printf("stream: %d lines, %.1f MB in bursts of %d lines, %.1f ms (%.2f us per line, median burst %.1f ms)\n",
                sent, double(bytes) / 1e6, kBurstLines, elapsedMs, elapsedMs * 1000 / sent, median(burstMs));
    std::printf("main thread: longest stall %.1f ms, %d stalls over 16 ms, %d over 50 ms\n", probe.longestMs(),
                probe.over16(), probe.over50());
    std::printf("list notifications: %d for %d lines; terminal rows %d (scroll-back %d)\n", notifications, sent,
                provider.terminal(record->id)->rowCount(), provider.terminal(record->id)->scrollbackCount());
    std::printf("resident: %.1f MB before, %.1f MB after 1 MB, %.1f MB after 10 MB\n", before, atFirstMark, atEnd);

    std::vector<QByteArray> lines;
    lines.reserve(size_t(sent));
    for (int n = 0; n < sent; ++n)
        lines.push_back((consoleLine(n) + QStringLiteral("\r\n")).toUtf8());
    std::vector<double> aloneMs;
    std::vector<double> keepingMs;
    for (int run = 0; run < kBaselineRuns; ++run) {
        aloneMs.push_back(libraryAloneMs(lines, false));
        keepingMs.push_back(libraryAloneMs(lines, true));
    }
    const double alone = median(aloneMs);
    const double keeping = median(keepingMs);
    std::printf("library alone on the same lines: %.1f ms, %.1f ms keeping a scroll-back (medians of %d); the stream "
                "took %.1f ms of the UI thread, %.2fx the library keeping a scroll-back\n",
                alone, keeping, kBaselineRuns, cpuMs, cpuMs / keeping);
    std::printf("GOAL stream within %.1fx the library alone: %.2fx (%s)\n", kStreamGoal, cpuMs / alone,
                cpuMs / alone <= kStreamGoal ? "met" : "NOT met");

    // One large burst at once: the frames are handled in slices.
    probe.start();
    timer.restart();
    const int handledBefore = handled();
    sendLines(sent, kBigBurstLines);
    sent += kBigBurstLines;
    // Lines that wait deeper than the terminal reaches are dropped unseen, so the burst ends with its last line.
    const QString lastLine = consoleLine(sent - 1);
    if (!spin([&] { return lastShownLine(*provider.terminal(record->id)) == shownText(lastLine); })) {
        std::printf("the burst stalled at %d lines\n", handled());
        return 1;
    }
    probe.stop();
    std::printf("burst of %d lines at once: %.1f ms, longest stall %.1f ms, %d over 50 ms, resident %.1f MB; %d lines "
                "shown, %d dropped unseen\n",
                kBigBurstLines, double(timer.nsecsElapsed()) / 1e6, probe.longestMs(), probe.over50(), residentMb(),
                handled() - handledBefore, kBigBurstLines - (handled() - handledBefore));
    std::printf("GOAL burst: no stall over %.0f ms: longest %.1f ms (%s)\n", kStallGoalMs, probe.longestMs(),
                probe.longestMs() <= kStallGoalMs ? "met" : "NOT met");

    // One frame of 10 MB: a single console line, written to the terminal in pieces over many turns.
    QString frameLine;
    frameLine.reserve(kDefaultTotalBytes + 16);
    for (int n = 0; frameLine.size() < kDefaultTotalBytes; ++n)
        frameLine += shownText(consoleLine(n)) + QLatin1Char(' ');
    frameLine += QStringLiteral("END-OF-FRAME");
    const qint64 frameBytes = frameLine.toUtf8().size();
    probe.start();
    timer.restart();
    QMetaObject::invokeMethod(
        daemon, [daemon, frameLine] { daemon->sendEvent(QStringLiteral("console output"), {frameLine}); });
    frameLine.clear();
    // The line ended: its last two rows, the marker perhaps cut between them, are right above the cursor.
    const auto frameShown = [&] {
        const TerminalModel &terminal = *provider.terminal(record->id);
        const int row = terminal.cursor().row;
        return terminal.text({row - 2, 0}, {row - 1, terminal.columns()})
            .remove(QLatin1Char('\n'))
            .endsWith(QLatin1String("END-OF-FRAME"));
    };
    if (!spin(frameShown)) {
        std::printf("the 10 MB frame stalled\n");
        return 1;
    }
    // The probe learns of a stall at its next tick: the write that ended the frame counts only once it ticked.
    const double frameMs = double(timer.nsecsElapsed()) / 1e6;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 20)
        QCoreApplication::processEvents();
    probe.stop();
    std::printf(
        "one frame of %.1f MB: %.1f ms, longest stall %.1f ms (%.1f ms of it the UI thread's own work), %d over "
        "16 ms, %d over 50 ms, resident %.1f MB\n",
        double(frameBytes) / 1e6, frameMs, probe.longestMs(), probe.longestBusyMs(), probe.over16(), probe.over50(),
        residentMb());
    std::printf("GOAL one 10 MB frame: no stall over %.0f ms: longest %.1f ms (%s)\n", kFrameStallGoalMs,
                probe.longestMs(), probe.longestMs() <= kFrameStallGoalMs ? "met" : "NOT met");

    provider.resetServers();
    QMetaObject::invokeMethod(
        daemon, [daemon] { delete daemon; }, Qt::BlockingQueuedConnection);
    daemonThread.quit();
    daemonThread.wait();
    return 0;
}
