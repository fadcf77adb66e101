// Measures the time from process start to the first painted sign-in screen, and the resident
// memory then, for the client, a bare Qt Widgets window and the sign-in reference (the screen's texts and
// picture drawn by Qt alone); prints the medians of several runs, each program's steps on the way, and whether
// the goals against the sign-in reference are met (exit status 2 when they are not).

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

// The goals, against the sign-in reference: the client's first paint within 1.15x the reference's, and its
// resident memory then at most 10 MiB above the reference's.
constexpr double kTimeGoal = 1.15;
constexpr double kResidentGoalMiB = 10.0;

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
    parser.setApplicationDescription(
        QStringLiteral("Start-up time and memory of the client against the sign-in screen drawn by Qt alone."));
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
    // Where each program's time goes: each step's median and what it added since the one before.
    const auto printSteps = [&out](const Subject &subject) {
        out << "\n"
            << subject.name << " steps (median ms since process start, +ms since the step before, "
            << "resident MiB):\n";
        double before = 0;
        const auto row = [&out, &before](const QString &name, const std::vector<double> &ms,
                                         const std::vector<double> &mib) {
            const double at = median(ms);
            out << QStringLiteral("  %1 %2 %3 %4\n")
                       .arg(name, -16)
                       .arg(at, 8, 'f', 1)
                       .arg(QStringLiteral("+%1").arg(at - before, 0, 'f', 1), 8)
                       .arg(median(mib), 8, 'f', 1);
            before = at;
        };
        for (const QString &name : subject.stepNames)
            row(name, subject.steps.at(name).first, subject.steps.at(name).second);
        row(QStringLiteral("first paint"), subject.ms, subject.mib);
    };
    for (const auto &subject : subjects)
        printSteps(subject);

    // The goals are against the sign-in reference: what the screen itself costs is the floor, the rest is
    // the client's. The bare window is printed for information.
    const Subject &client = subjects.back();
    const double paint = median(client.ms);
    const double clientMib = median(client.mib);
    const double bare = median(subjects[0].ms);
    const double reference = median(subjects[1].ms);
    const double referenceMib = median(subjects[1].mib);
    const double ratio = paint / reference;
    const double extraMib = clientMib - referenceMib;
    out << QStringLiteral("\nfor information: client/bare first paint %1x, sign-in reference/bare %2x; "
                          "bare window resident %3 MiB\n")
               .arg(paint / bare, 0, 'f', 2)
               .arg(reference / bare, 0, 'f', 2)
               .arg(median(subjects[0].mib), 0, 'f', 1);
    const bool timeMet = ratio <= kTimeGoal;
    const bool memoryMet = extraMib <= kResidentGoalMiB;
    out << QStringLiteral("\nmedians of %1 runs: client/sign-in reference first paint %2x (goal %3x): %4; "
                          "client resident %5 MiB, %6 MiB above the reference's %7 MiB (goal %8 MiB): %9\n")
               .arg(runs)
               .arg(ratio, 0, 'f', 2)
               .arg(kTimeGoal, 0, 'f', 2)
               .arg(timeMet ? QStringLiteral("met") : QStringLiteral("MISSED"))
               .arg(clientMib, 0, 'f', 1)
               .arg(extraMib, 0, 'f', 1)
               .arg(referenceMib, 0, 'f', 1)
               .arg(kResidentGoalMiB, 0, 'f', 0)
               .arg(memoryMet ? QStringLiteral("met") : QStringLiteral("MISSED"));
    return timeMet && memoryMet ? 0 : 2;
}
