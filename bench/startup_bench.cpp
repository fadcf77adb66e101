// Measures the time from process start to the first painted sign-in screen, and the resident
// memory then, for the client, a bare Qt Widgets window and the sign-in reference (the screen's texts and
// picture drawn by Qt alone); prints the medians of several runs, the client's steps on the way, and whether
// the goals are met (exit status 2 when they are not).

#include "median.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace {

struct Step {
    QString name;
    double ms;
    double residentMiB;
};

struct Sample {
    double ms;
    double residentMiB;
    std::vector<Step> steps; // the program's own marks before the first paint, in order
};

// The goals: the client's first paint within 1.15x the bare window's, and at most 45 MiB resident then.
constexpr double kTimeGoal = 1.15;
constexpr double kResidentGoalMiB = 45.0;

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
    const qint64 startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start).count();
    Sample sample{-1, 0, {}};
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (line.startsWith("kivo-mark ") && parts.size() == 4) {
            sample.steps.push_back({QString::fromLatin1(parts[1]), (parts[2].toLongLong() - startNs) / 1e6,
                                    parts[3].toLongLong() / 1024.0});
        } else if (line.startsWith("kivo-first-paint ")) {
            sample.ms = (parts.value(1).toLongLong() - startNs) / 1e6;
            sample.residentMiB = parts.value(2).toLongLong() / 1024.0;
        }
    }
    if (sample.ms < 0)
        return std::nullopt;
    return sample;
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
    QCommandLineOption referenceOption(QStringLiteral("reference"), QStringLiteral("The sign-in reference program."),
                                       QStringLiteral("path"), QStringLiteral(KIVO_SIGNIN_REFERENCE_PATH));
    parser.addOptions({runsOption, clientOption, bareOption, referenceOption});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTextStream out(stdout);
    struct Subject {
        QString name;
        QString program;
        std::vector<double> ms;
        std::vector<double> mib;
        std::vector<QString> stepNames;
        std::map<QString, std::pair<std::vector<double>, std::vector<double>>> steps;
    };
    std::vector<Subject> subjects{{QStringLiteral("bare Qt window"), parser.value(bareOption), {}, {}, {}, {}},
                                  {QStringLiteral("sign-in reference"), parser.value(referenceOption), {}, {}, {}, {}},
                                  {QStringLiteral("kivo client"), parser.value(clientOption), {}, {}, {}, {}}};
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
                for (const Step &step : sample->steps) {
                    if (std::find(subject.stepNames.begin(), subject.stepNames.end(), step.name) ==
                        subject.stepNames.end())
                        subject.stepNames.push_back(step.name);
                    subject.steps[step.name].first.push_back(step.ms);
                    subject.steps[step.name].second.push_back(step.residentMiB);
                }
            }
        }
    }
    out << QStringLiteral("%1 %2 %3\n")
               .arg(QStringLiteral("program"), -18)
               .arg(QStringLiteral("first paint (ms)"), 18)
               .arg(QStringLiteral("resident (MiB)"), 16);
    for (const auto &s : subjects)
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(s.name, -18)
                   .arg(median(s.ms), 18, 'f', 1)
                   .arg(median(s.mib), 16, 'f', 1);
    // Where the client's time goes: each step's median and what it added since the one before.
    const Subject &client = subjects.back();
    out << "\nclient steps (median ms since process start, +ms since the step before, resident MiB):\n";
    double before = 0;
    for (const QString &name : client.stepNames) {
        const auto &[ms, mib] = client.steps.at(name);
        const double at = median(ms);
        out << QStringLiteral("  %1 %2 %3 %4\n")
                   .arg(name, -16)
                   .arg(at, 8, 'f', 1)
                   .arg(QStringLiteral("+%1").arg(at - before, 0, 'f', 1), 8)
                   .arg(median(mib), 8, 'f', 1);
        before = at;
    }
    const double paint = median(client.ms);
    out << QStringLiteral("  %1 %2 %3 %4\n")
               .arg(QStringLiteral("first paint"), -16)
               .arg(paint, 8, 'f', 1)
               .arg(QStringLiteral("+%1").arg(paint - before, 0, 'f', 1), 8)
               .arg(median(client.mib), 8, 'f', 1);

    const double bare = median(subjects[0].ms);
    const double ratio = paint / bare;
    // What the screen as drawn costs before any of the client's own work: a goal below it cannot be met.
    out << QStringLiteral("\nsign-in reference/bare first paint %1x, resident %2 MiB\n")
               .arg(median(subjects[1].ms) / bare, 0, 'f', 2)
               .arg(median(subjects[1].mib), 0, 'f', 1);
    const double clientMib = median(client.mib);
    const bool timeMet = ratio <= kTimeGoal;
    const bool memoryMet = clientMib <= kResidentGoalMiB;
    out << QStringLiteral("\nmedians of %1 runs: client/bare first paint %2x (goal %3x): %4; client resident %5 MiB "
                          "(goal %6 MiB): %7\n")
               .arg(runs)
               .arg(ratio, 0, 'f', 2)
               .arg(kTimeGoal, 0, 'f', 2)
               .arg(timeMet ? QStringLiteral("met") : QStringLiteral("MISSED"))
               .arg(clientMib, 0, 'f', 1)
               .arg(kResidentGoalMiB, 0, 'f', 0)
               .arg(memoryMet ? QStringLiteral("met") : QStringLiteral("MISSED"));
    return timeMet && memoryMet ? 0 : 2;
}
