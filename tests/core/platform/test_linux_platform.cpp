#include "test_registry.h"

#include "platform/auto_start.h"
#include "platform/process_lister.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace kivo::platform;

class TestLinuxPlatform : public QObject {
    Q_OBJECT

    static QString entryPath() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/autostart/kivo.desktop");
    }

private slots:
    void init() { QFile::remove(entryPath()); }
    void cleanup() { QFile::remove(entryPath()); }

    void listsThisProcessWithNameAndStartTime() {
        const auto processes = ProcessLister::system().list();
        const qint64 self = QCoreApplication::applicationPid();
        const auto it = std::find_if(processes.cbegin(), processes.cend(),
                                     [self](const PlatformProcess &p) { return p.pid == self; });
        QVERIFY(it != processes.cend());
        QCOMPARE(it->name, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(it->windowTitles.isEmpty());
        QVERIFY(it->startTime.isValid());
        QVERIFY(qAbs(it->startTime.secsTo(QDateTime::currentDateTime())) < 24 * 3600);
    }

    void autoStartRoundTrip() {
        auto &autoStart = AutoStart::system();
        QVERIFY(!autoStart.isEnabled());
        QVERIFY(autoStart.setEnabled(false, QStringLiteral("/opt/kivo/kivo"))); // never on: nothing changes
        QVERIFY(!autoStart.isEnabled());

        QVERIFY(autoStart.setEnabled(true, QStringLiteral("/opt/My \"Games\"/kivo$1")));
        QVERIFY(autoStart.isEnabled());
        QFile file(entryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY2(entry.contains(QStringLiteral("\nExec=\"/opt/My \\\\\"Games\\\\\"/kivo\\\\$1\" -min\n")),
                 qPrintable(entry));

        QVERIFY(autoStart.setEnabled(false, QStringLiteral("/opt/kivo/kivo")));
        QVERIFY(!autoStart.isEnabled());
        QVERIFY(!QFileInfo::exists(entryPath()));
    }

    void failedChangeReportsFalse() {
        // A directory where the entry belongs makes writing impossible.
        QVERIFY(QDir().mkpath(entryPath()));
        const bool changed = AutoStart::system().setEnabled(true, QStringLiteral("/opt/kivo/kivo"));
        QDir(entryPath()).removeRecursively();
        QVERIFY(!changed);
    }
};

KIVO_TEST(TestLinuxPlatform)
#include "test_linux_platform.moc"
