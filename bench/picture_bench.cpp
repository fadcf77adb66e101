// Hostile pictures: (1) the longest stall of the UI thread (gaps of a 1 ms heartbeat) while a 56-pixel avatar loads
// a 160-byte SVG that declares itself 40000 × 40000, at an address that says SVG and at one that does not;
// (2) the resident memory while the picture loader is answered with bodies that never end (chunked, until close,
// trickling), served from a loopback server on its own thread, each asked three times in a row as views would.
#include "endless_body_server.h"
#include "fake_api_server.h"
#include "median.h"
#include "resident_memory.h"
#include "stall_probe.h"

#include "images/image_loader.h"
#include "views/user_avatar.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kivo;

namespace {

const QByteArray kHugeSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='40000' height='40000' "
                            "viewBox='0 0 4 4'><rect width='4' height='4' fill='#3ba55c'/></svg>";

// The longest heartbeat gap (ms) from creating the avatar to its load having ended, with a fresh loader.
double avatarStall(const QString &address) {
    ImageLoader images;
    QWidget window;
    window.resize(200, 200);
    window.show();
    QCoreApplication::processEvents();
    StallProbe probe;
    probe.start();
    auto *avatar = new UserAvatar(address, 56, &images, &window);
    avatar->show();
    const bool ended = QTest::qWaitFor([&] { return !avatar->isLoading(); }, 120000);
    QTest::qWait(50); // the paint that follows
    probe.stop();
    return ended ? probe.longestMs() : -1;
}

struct Endless {
    const char *name;
    test::EndlessBodyServer::Body body;
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Stall samples per address."),
                                  QStringLiteral("n"), QStringLiteral("5"));
    QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                     QStringLiteral("Longest wait for one endless load before giving up."),
                                     QStringLiteral("s"), QStringLiteral("20"));
    parser.addOptions({runsOption, secondsOption});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int capMs = std::max(1, parser.value(secondsOption).toInt()) * 1000;

    test::FakeApiServer pictures;
    if (!pictures.listen())
        return 1;
    pictures.setReply("GET", "/u/huge.svg", test::FakeReply::raw(kHugeSvg, 200, "image/svg+xml"));
    pictures.setReply("GET", "/u/huge.png", test::FakeReply::raw(kHugeSvg, 200, "image/png"));
    for (const char *path : {"/u/huge.svg", "/u/huge.png"}) {
        std::vector<double> stalls;
        for (int run = 0; run < runs; ++run)
            stalls.push_back(avatarStall(pictures.origin() + QLatin1String(path)));
        std::printf("avatar %-12s longest UI stall: median %.1f ms, worst %.1f ms (%d runs)\n", path, median(stalls),
                    *std::max_element(stalls.begin(), stalls.end()), runs);
    }

    QThread serverThread;
    serverThread.start();
    QObject anchor;
    anchor.moveToThread(&serverThread);
    for (const Endless kind : {Endless{"chunked", test::EndlessBodyServer::Body::Chunked},
                               Endless{"until-close", test::EndlessBodyServer::Body::UntilClose},
                               Endless{"trickle", test::EndlessBodyServer::Body::Trickle}}) {
        test::EndlessBodyServer *server = nullptr;
        QString origin;
        QMetaObject::invokeMethod(
            &anchor,
            [&] {
                server = new test::EndlessBodyServer(kind.body);
                server->listen();
                origin = server->origin();
            },
            Qt::BlockingQueuedConnection);
        ImageLoader images;
        const double before = residentMb();
        double peak = before;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentMb()); });
        sampler.start(50);
        QElapsedTimer clock;
        clock.start();
        int ended = 0;
        for (int ask = 0; ask < 3; ++ask) {
            bool done = false;
            QObject context;
            images.fetch(QUrl(origin + QStringLiteral("/u/endless.png")), {}, &context,
                         [&](const QImage &) { done = true; });
            if (QTest::qWaitFor([&] { return done; }, capMs))
                ++ended;
        }
        sampler.stop();
        peak = std::max(peak, residentMb());
        std::printf("endless %-11s resident %.0f -> peak %.0f MB, %.1f MB sent, %d of 3 loads ended, %d requests, "
                    "%.1f s\n",
                    kind.name, before, peak, double(server->bytesSent()) / 1e6, ended, server->requests(),
                    double(clock.elapsed()) / 1000);
        QMetaObject::invokeMethod(
            server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    }
    serverThread.quit();
    serverThread.wait();
    return 0;
}
