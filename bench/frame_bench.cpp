// Sign-in to the signed-in frame: the time from the first route into the frame to the frame's first paint,
// with the whole client in its main window against the development server. Each sample is a fresh process
// (the first frame pays for fonts, icons and pictures once); prints the median.

#include "median.h"
#include "ui/dev_server_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

// Notes the first paint of the watched widget after it is armed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// One sample in this process: milliseconds from the route to the painted frame, or -1.
double measureOnce() {
    kivo::test::DevServerWindow ui;
    if (!ui.start())
        return -1;
    if (!QTest::qWaitForWindowExposed(ui.window.get()))
        return -1;
    QCoreApplication::processEvents();
    auto *watch = new PaintWatch(ui.router->rootWidget());
    QElapsedTimer clock;
    clock.start();
    ui.router->go(QStringLiteral("/friend/friend-info/online"));
    const bool painted = QTest::qWaitFor(
        [&] { return watch->painted && ui.router->currentLocation() == QStringLiteral("/friend/friend-info/online"); },
        30000);
    const double ms = clock.nsecsElapsed() / 1e6;
    ui.stop();
    return painted ? ms : -1;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Time from the first route into the signed-in frame to its paint."));
    parser.addHelpOption();
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs."), QStringLiteral("n"),
                                  QStringLiteral("7"));
    QCommandLineOption onceOption(QStringLiteral("once"), QStringLiteral("One sample in this process."));
    parser.addOptions({runsOption, onceOption});
    parser.process(app);
    QTextStream out(stdout);
    if (parser.isSet(onceOption)) {
        const double ms = measureOnce();
        out << "kivo-frame-paint " << ms << "\n";
        return ms < 0 ? 1 : 0;
    }

    std::vector<double> samples;
    const int runs = std::max(1, parser.value(runsOption).toInt());
    for (int run = -1; run < runs; ++run) { // one unmeasured run warms the file cache
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            out << "no frame paint measured: " << child.readAllStandardError().right(400) << "\n";
            return 1;
        }
        const QByteArray line = child.readAllStandardOutput().trimmed().split('\n').last();
        if (run >= 0)
            samples.push_back(line.split(' ').value(1).toDouble());
    }
    out << QStringLiteral("signed-in frame, route to first paint: median %1 ms of %2 runs (min %3, max %4)\n")
               .arg(median(samples), 0, 'f', 1)
               .arg(runs)
               .arg(*std::min_element(samples.begin(), samples.end()), 0, 'f', 1)
               .arg(*std::max_element(samples.begin(), samples.end()), 0, 'f', 1);
    return 0;
}
