// Measures the time from process start to the first painted sign-in screen, and the resident
// memory then, for the client and for a bare Qt Widgets window; prints the medians of several runs.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

struct Sample {
    double ms;
    double residentMiB;
};

std::optional<Sample> runOnce(const QString &program, const QStringList &arguments) {
    QTemporaryDir home; // no stored session, preferences or theme from an earlier run
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIVO_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")) &&
        !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const auto start = std::chrono::steady_clock::now().time_since_epoch();
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("kivo-first-paint "))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        const qint64 paintedNs = parts.value(1).toLongLong();
        const qint64 startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start).count();
        return Sample{(paintedNs - startNs) / 1e6, parts.value(2).toLongLong() / 1024.0};
    }
    return std::nullopt;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Start-up time and memory of the client against a bare window."));
    parser.addHelpOption();
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs of each program."),
                                  QStringLiteral("n"), QStringLiteral("9"));
    QCommandLineOption clientOption(QStringLiteral("client"), QStringLiteral("The client program."),
                                    QStringLiteral("path"), QStringLiteral(KIVO_CLIENT_PATH));
    QCommandLineOption bareOption(QStringLiteral("bare"), QStringLiteral("The bare window program."),
                                  QStringLiteral("path"), QStringLiteral(KIVO_BARE_WINDOW_PATH));
    parser.addOptions({runsOption, clientOption, bareOption});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTextStream out(stdout);
    struct Subject {
        QString name;
        QString program;
        std::vector<double> ms;
        std::vector<double> mib;
    };
    std::vector<Subject> subjects{{QStringLiteral("bare Qt window"), parser.value(bareOption), {}, {}},
                                  {QStringLiteral("kivo client"), parser.value(clientOption), {}, {}}};
    // One unmeasured round warms the file cache; then the two alternate so drift hits both alike.
    for (int round = -1; round < runs; ++round) {
        for (auto &subject : subjects) {
            const auto sample = runOnce(subject.program, {});
            if (!sample) {
                out << subject.name << ": no first paint reported by " << subject.program << "\n";
                return 1;
            }
            if (round >= 0) {
                subject.ms.push_back(sample->ms);
                subject.mib.push_back(sample->residentMiB);
            }
        }
    }
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QStringLiteral("program"), -16)
               .arg(QStringLiteral("first paint (ms)"), 18)
               .arg(QStringLiteral("resident (MiB)"), 16);
    for (const auto &s : subjects)
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(s.name, -16)
                   .arg(median(s.ms), 18, 'f', 1)
                   .arg(median(s.mib), 16, 'f', 1);
    const double ratio = median(subjects[1].ms) / median(subjects[0].ms);
    const double clientMib = median(subjects[1].mib);
    out << QStringLiteral("medians of %1 runs; client/bare time %2x (target within 2x), client resident %3 MiB (target "
                          "under 100)\n")
               .arg(runs)
               .arg(ratio, 0, 'f', 2)
               .arg(clientMib, 0, 'f', 1);
    return ratio <= 2.0 && clientMib < 100.0 ? 0 : 2;
}
