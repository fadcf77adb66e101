// Console view benchmark: the console page shown (offscreen) while 10 MB of ANSI-coloured console output from a
// loopback console daemon (on its own thread) streams through the console connection into the server's terminal.
// Reports the longest gap between ticks of a 5 ms heartbeat on the UI thread, the time per MB, the view's
// paints, and the resident memory after 1, 5 and 10 MB.
#include "fake_console_daemon.h"
#include "median.h"
#include "resident_memory.h"

#include "cloud_server/server_manage/console/server_console_page.h"
#include "cloud_server/server_manage/console/terminal_view.h"
#include "console_lines.h"
#include "images/image_loader.h"
#include "navigation/navigator.h"
#include "services/api_service.h"
#include "services/cloud_server/cloud_server_store.h"
#include "services/cloud_server/cloud_server_web_socket_service.h"
#include "spin.h"
#include "stall_probe.h"
#include "toasts/toaster.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>

using namespace kivo;

namespace {

constexpr qint64 kTotalBytes = 10LL * 1000 * 1000;
constexpr qint64 kFirstMark = 1000LL * 1000;
constexpr qint64 kMiddleMark = 5000LL * 1000;
constexpr int kBurstLines = 1000;
constexpr double kGapGoalMs = 16;

class NoToasts : public Toaster {
public:
    void showToast(ToastType, const QString &) override {}
};

class NoNavigation : public Navigator {
public:
    void go(const QString &, const QVariant &) override {}
    QString currentPath() const override { return {}; }
    bool hasContext() const override { return false; }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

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

    ImageLoader images;
    NoToasts toasts;
    NoNavigation navigation;
    ServerManageServices services{api, provider, service, images, toasts, navigation, QString(), {}};
    ServerConsolePage page(services, QStringLiteral("bench"));
    page.resize(1100, 800);
    page.show();
    // The lines the console wrote, as the store counts them: no listener is attached, as the client has none.
    quint64 handledBase = 0;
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

    TerminalView *view = page.terminalColumn().view;
    handledBase = provider.consoleLinesWritten();
    // The terminal comes with the first line.
    sendLines(0, 1);
    if (!spin([&] { return provider.terminal(record->id) && view->model() == provider.terminal(record->id); })) {
        std::printf("the page did not take the terminal\n");
        return 1;
    }
    const int paintsBefore = view->paintCount();
    const double before = residentMb();
    double atFirstMark = 0;
    double atMiddleMark = 0;
    StallProbe probe(5);
    probe.start();
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    int sent = 1;
    std::vector<double> burstMs;
    while (bytes < kTotalBytes) {
        for (int n = sent; n < sent + kBurstLines; ++n)
            bytes += consoleLine(n).toUtf8().size();
        QElapsedTimer burst;
        burst.start();
        sendLines(sent, kBurstLines);
        sent += kBurstLines;
        if (!spin([&] { return handled() >= sent; })) {
            std::printf("the console stalled at %d lines\n", handled());
            return 1;
        }
        burstMs.push_back(double(burst.nsecsElapsed()) / 1e6);
        if (atFirstMark == 0 && bytes >= kFirstMark)
            atFirstMark = residentMb();
        if (atMiddleMark == 0 && bytes >= kMiddleMark)
            atMiddleMark = residentMb();
    }
    const double elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    probe.stop();
    const double atEnd = residentMb();
    std::printf("stream: %d lines, %.1f MB in bursts of %d lines, %.1f ms (%.1f ms per MB, median burst %.1f ms)\n",
                sent, double(bytes) / 1e6, kBurstLines, elapsedMs, elapsedMs / (double(bytes) / 1e6), median(burstMs));
    std::printf("UI thread: longest heartbeat gap %.1f ms (ending %.0f ms in), %d gaps over 16 ms, %d over 50 ms\n",
                probe.longestMs(), probe.longestAtMs(), probe.over16(), probe.over50());
    std::printf("GOAL no heartbeat gap over %.0f ms: longest %.1f ms (%s)\n", kGapGoalMs, probe.longestMs(),
                probe.longestMs() <= kGapGoalMs ? "met" : "NOT met");
    std::printf("console view: %d paints for %d lines; terminal rows %d (scroll-back %d)\n",
                view->paintCount() - paintsBefore, sent, provider.terminal(record->id)->rowCount(),
                provider.terminal(record->id)->scrollbackCount());
    std::printf("resident: %.1f MB before, %.1f MB after 1 MB, %.1f MB after 5 MB, %.1f MB after 10 MB\n", before,
                atFirstMark, atMiddleMark, atEnd);

    provider.resetServers();
    QMetaObject::invokeMethod(
        daemon, [daemon] { delete daemon; }, Qt::BlockingQueuedConnection);
    daemonThread.quit();
    daemonThread.wait();
    return 0;
}
