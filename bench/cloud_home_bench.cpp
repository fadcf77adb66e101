// Rented-server home page under load. First a long list: 27,124 servers in a 30 MB reply read by the REST client
// and shown, scrolled end to end; the time until the list shows, the longest stall of the UI thread, the cards
// made and the resident memory against the figure before the load. Then the page in its main window over 20
// servers, each with a loopback console daemon (all on one thread of their own) that streams 200 coloured console
// lines a second and statistics every second. Reports the longest stall of the UI thread, the stalls over 16 and
// 50 ms, the share of one core the UI thread takes, and how often the cards and the list were redrawn.
#include "fake_api_server.h"
#include "fake_console_daemon.h"
#include "resident_memory.h"
#include "ui/app_services_fixture.h"

#include "api/cloud/servers_api.h"
#include "app/main_window.h"
#include "cloud_server/cloud_server_page.h"
#include "cloud_server/server_list/server_card.h"
#include "cloud_server/server_list/server_list.h"
#include "console_lines.h"
#include "overlay/overlay_host.h"
#include "services/cloud_server/server_list_loader.h"
#include "spin.h"
#include "stall_probe.h"
#include "style/app_style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>

using namespace kivo;

namespace {

constexpr int kServers = 20;
constexpr int kLinesPerSecond = 200;
constexpr int kTickMs = 50;
constexpr int kMeasureMs = 20000;
// One frame: the page never holds the UI thread longer than this while its servers stream.
constexpr double kStallGoalMs = 16;

// Runs the event loop (sleeping while idle) for `ms`.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double threadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0 +
           usage.ru_stime.tv_usec / 1000.0;
}

double threadCpuNowMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Beside the stall probe, on the same thread: how long the UI thread itself ran between two ticks. On a machine
// whose cores are all taken by other work, a gap can be mostly time spent waiting for the core; this part of
// it is the client's own work.
class BusyProbe {
public:
    BusyProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = threadCpuNowMs();
            const double ranMs = now - m_last;
            m_last = now;
            m_longest = std::max(m_longest, ranMs);
            m_over16 += ranMs > 16;
        });
    }
    void start() {
        m_longest = 0;
        m_over16 = 0;
        m_last = threadCpuNowMs();
        m_timer.start(1);
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return m_longest; }
    int over16() const { return m_over16; }

private:
    QTimer m_timer;
    double m_last = 0;
    double m_longest = 0;
    int m_over16 = 0;
};

// Counts paints of the cards and the list column.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

constexpr int kLongList = 27124;
// Console tickets asked for the long list's servers: only those shown get one.
int g_longListTickets = 0;
// Over this many MB above the figure before the load, the long list costs more than its view.
constexpr double kMemoryGoalMb = 300;

// About 30 MB of distinct servers, as a hostile reply under the reply bound would carry them.
QJsonArray longServerList() {
    QJsonArray list;
    for (int i = 0; i < kLongList; ++i)
        list.append(QJsonObject{{"id", QStringLiteral("bulk-%1").arg(i)},
                                {"name", QStringLiteral("批量服务器 %1").arg(i)},
                                {"state", "normal"},
                                {"expireDay", 30},
                                {"addrPort", QStringLiteral("127.0.0.%1:%2").arg(2 + i % 200).arg(20000 + i)},
                                {"cpu", 200},
                                {"memory", 4096},
                                {"disk", 20480},
                                {"remark", QString(960, QLatin1Char('x'))}});
    return list;
}

// The long list through the real reply reading into the page in the window; false when it did not show.
bool measureLongList(test::FakeApiServer &api, CoreServices &core, MainWindow &window,
                     const CloudServerServices &services) {
    const QJsonArray list = longServerList();
    const double replyMb = double(QJsonDocument(list).toJson(QJsonDocument::Compact).size()) / 1e6;
    api.setReply("GET", "/servers/getMyServers", test::FakeReply::ok(list));
    ApiService *rest = &core.api;
    core.serverList.setFetch([rest]() -> QCoro::Task<QList<cloud::CloudServerPtr>> {
        co_return co_await cloud::ServersApi(*rest).getMyServers();
    });
    runFor(500);
    const double before = residentMb();
    StallProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    auto *page = new CloudServerPage(services);
    window.setScreen(page);
    ServerList *shown = page->serverList();
    if (!spin([&] { return shown->view() == ServerList::View::list && !shown->cards().isEmpty(); })) {
        std::printf("the long list did not show\n");
        return false;
    }
    const double shownMs = double(clock.nsecsElapsed()) / 1e6;
    const double afterLoad = residentMb();
    const qsizetype cardsShown = shown->cards().size();
    // End to end by the bar, a screen at a time for the first hundred screens, then in long jumps.
    QScrollBar *bar = shown->scrollArea()->verticalScrollBar();
    qsizetype mostCards = cardsShown;
    for (int screen = 0; bar->value() < bar->maximum(); ++screen) {
        bar->setValue(bar->value() + (screen < 100 ? bar->pageStep() : bar->maximum() / 50));
        QCoreApplication::processEvents();
        mostCards = std::max(mostCards, shown->cards().size());
    }
    runFor(500);
    probe.stop();
    const double afterScroll = residentMb();
    std::printf("long list: %d servers, %.1f MB reply\n", kLongList, replyMb);
    std::printf("long list: shown after %.0f ms; longest UI-thread stall %.0f ms, %d over 50 ms\n", shownMs,
                probe.longestMs(), probe.over50());
    std::printf("long list: %lld cards made when shown, at most %lld while scrolled end to end\n",
                static_cast<long long>(cardsShown), static_cast<long long>(mostCards));
    std::printf("long list: %d console tickets asked for %d servers listed, shown and scrolled end to end\n",
                g_longListTickets, kLongList);
    std::printf("long list: resident %.0f MB before the load, %.0f MB shown (+%.0f), %.0f MB scrolled (+%.0f); goal "
                "+%.0f MB %s\n",
                before, afterLoad, afterLoad - before, afterScroll, afterScroll - before, kMemoryGoalMb,
                std::max(afterLoad, afterScroll) - before <= kMemoryGoalMb ? "met" : "missed");
    window.setScreen(new QWidget);
    core.cloudServers.disconnectAll();
    core.cloudServers.resetServers();
    runFor(200);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);

    QThread daemonThread;
    daemonThread.start();
    QObject anchor;
    anchor.moveToThread(&daemonThread);
    std::vector<test::FakeConsoleDaemon *> daemons;
    QStringList urls;
    QTimer *streamer = nullptr;
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            for (int i = 0; i < kServers; ++i) {
                auto *daemon = new test::FakeConsoleDaemon;
                auto timings = daemon->timings();
                timings.outputIntervalMs = 0; // the stream below instead
                timings.statsIntervalMs = 1000;
                daemon->setTimings(timings);
                daemon->setState(QStringLiteral("running"));
                daemon->listen();
                urls.append(daemon->url());
                daemons.push_back(daemon);
            }
        },
        Qt::BlockingQueuedConnection);
    QStringList tokens;
    for (auto *daemon : daemons) {
        QString token;
        QMetaObject::invokeMethod(
            daemon, [&] { token = daemon->issueToken(3600000); }, Qt::BlockingQueuedConnection);
        tokens.append(token);
    }

    test::FakeApiServer api;
    api.listen();
    test::AppServicesFixture services;
    services.build(api);
    CoreServices &core = *services.core;
    core.cloudConsoles.setTicketSource([urls, tokens](QString id) -> QCoro::Task<cloud::WebsocketInfo> {
        // The long list's servers have no daemon, as servers the API server lists but cannot reach.
        if (!id.startsWith(QLatin1Char('s'))) {
            ++g_longListTickets;
            throw std::runtime_error("no console");
        }
        const int i = id.mid(1).toInt();
        co_return cloud::WebsocketInfo{urls.value(i), tokens.value(i)};
    });
    AppStyle::install();
    MainWindow window;
    window.resize(1280, 800);
    OverlayHost::setMain(window.overlayHost());
    window.show();
    if (!measureLongList(api, core, window, services.cloudServers()))
        return 1;

    core.serverList.setFetch([]() -> QCoro::Task<QList<cloud::CloudServerPtr>> {
        QList<cloud::CloudServerPtr> out;
        for (int i = 0; i < kServers; ++i)
            out.append(cloud::CloudServer::fromJson(QJsonObject{{"id", QStringLiteral("s%1").arg(i)},
                                                                {"name", QStringLiteral("压测服务器 %1").arg(i)},
                                                                {"state", "normal"},
                                                                {"expireDay", 30},
                                                                {"addrPort", "127.0.0.9:25565"},
                                                                {"cpu", 200},
                                                                {"memory", 4096},
                                                                {"disk", 20480}}));
        co_return out;
    });

    auto *page = new CloudServerPage(services.cloudServers());
    window.setScreen(page);
    ServerList *list = page->serverList();
    // The cards in and near the view are made; the other servers stream into their records alone.
    if (!spin([&] { return list->view() == ServerList::View::list && !list->cards().isEmpty(); })) {
        std::printf("the list did not load\n");
        return 1;
    }
    const bool live = spin([&] {
        for (ServerCard *card : list->cards())
            if (card->chipLabel()->text() != QStringLiteral("运行中"))
                return false;
        return true;
    });
    if (!live) {
        std::printf("not every console reached the running state\n");
        return 1;
    }
    PaintCounter paints;
    const qsizetype cardsMade = list->cards().size();
    for (ServerCard *card : list->cards())
        card->installEventFilter(&paints);

    std::atomic<int> linesSent = 0;
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            streamer = new QTimer;
            streamer->setTimerType(Qt::PreciseTimer);
            QObject::connect(streamer, &QTimer::timeout, [&] {
                const int perTick = kLinesPerSecond * kTickMs / 1000;
                for (auto *daemon : daemons)
                    for (int k = 0; k < perTick; ++k)
                        daemon->sendEvent(QStringLiteral("console output"), {consoleLine(linesSent + k, false)});
                linesSent += perTick;
            });
            streamer->start(kTickMs);
        },
        Qt::BlockingQueuedConnection);

    // Settle for a second, then measure with the page shown, and again with the page gone (the consoles keep
    // streaming into the records): the difference is the page's share.
    runFor(1000);
    int notifications = 0;
    const auto count = [&] { ++notifications; };
    QObject::connect(&core.cloudServers, &CloudServerStore::listChanged, &app, count);
    QObject::connect(&core.cloudServers, &CloudServerStore::statusChanged, &app, count);
    QObject::connect(&core.cloudServers, &CloudServerStore::statisticsChanged, &app, count);
    QObject::connect(&core.cloudServers, &CloudServerStore::consoleChanged, &app, count);
    QObject::connect(&core.cloudServers, &CloudServerStore::settingsChanged, &app, count);
    paints.paints = 0;
    struct Phase {
        double wallMs = 0;
        double cpuMs = 0;
        int lines = 0;
        double longest = 0;
        int over16 = 0;
        int over50 = 0;
        double longestBusy = 0;
        int busyOver16 = 0;
    };
    const auto measure = [&] {
        Phase phase;
        StallProbe probe;
        BusyProbe busy;
        const double cpuBefore = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        const int linesBefore = linesSent;
        probe.start();
        busy.start();
        runFor(kMeasureMs);
        busy.stop();
        probe.stop();
        phase.wallMs = double(wall.nsecsElapsed()) / 1e6;
        phase.cpuMs = threadCpuMs() - cpuBefore;
        phase.lines = (linesSent - linesBefore) * kServers;
        phase.longest = probe.longestMs();
        phase.over16 = probe.over16();
        phase.over50 = probe.over50();
        phase.longestBusy = busy.longestMs();
        phase.busyOver16 = busy.over16();
        return phase;
    };
    const Phase shown = measure();
    const int shownNotifications = notifications;
    const int shownPaints = paints.paints;
    auto *blank = new QWidget;
    window.setScreen(blank); // the page goes
    runFor(1000);
    const Phase gone = measure();

    std::printf("home page, %d servers, %d lines/s each, statistics every second, %.1f s per phase\n", kServers,
                kLinesPerSecond, shown.wallMs / 1000);
    std::printf("console lines delivered: %d (%.0f/s over all servers)\n", shown.lines,
                shown.lines * 1000.0 / shown.wallMs);
    std::printf("goal: no UI-thread stall over %.0f ms while the page is shown\n", kStallGoalMs);
    std::printf("page shown: longest UI-thread stall %.1f ms, %d stalls over 16 ms, %d over 50 ms (goal %s)\n",
                shown.longest, shown.over16, shown.over50, shown.longest <= kStallGoalMs ? "met" : "missed");
    std::printf("page shown: longest run of the UI thread between two ticks %.1f ms, %d over 16 ms (goal %s); "
                "the rest of a stall is waiting for the core\n",
                shown.longestBusy, shown.busyOver16, shown.longestBusy <= kStallGoalMs ? "met" : "missed");
    std::printf("page shown: UI thread %.1f %% of one core; without the page: %.1f %% (longest stall %.1f ms, longest "
                "run %.1f ms)\n",
                100.0 * shown.cpuMs / shown.wallMs, 100.0 * gone.cpuMs / gone.wallMs, gone.longest, gone.longestBusy);
    std::printf("the page's share: %.1f %% of one core\n",
                100.0 * shown.cpuMs / shown.wallMs - 100.0 * gone.cpuMs / gone.wallMs);
    std::printf("list notifications while shown: %d; card paints: %d (%lld cards made for %d servers)\n",
                shownNotifications, shownPaints, static_cast<long long>(cardsMade), kServers);

    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            delete streamer;
            for (auto *daemon : daemons)
                delete daemon;
        },
        Qt::BlockingQueuedConnection);
    core.cloudServers.disconnectAll();
    core.cloudServers.resetServers();
    daemonThread.quit();
    daemonThread.wait();
    OverlayHost::setMain(nullptr);
    return 0;
}
