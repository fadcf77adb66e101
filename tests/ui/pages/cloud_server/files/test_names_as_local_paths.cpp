#include "test_registry.h"

#include "cloud_server/server_manage/backup/server_backup_page.h"
#include "cloud_server/server_manage/files/file_drag_data.h"
#include "dialogs/save_file_dialog.h"
#include "utils/local_file_name.h"

#include <QDir>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace kivo;
using namespace kivo::cloud;

// Names from a server become local paths in three places: the download's save dialog (files and backups) and
// the text file a file dragged out of the window leaves. Whatever the name, the path stays directly inside the
// folder the client or the member chose, and is a name Windows takes as a plain file.
class TestNamesAsLocalPaths : public QObject {
    Q_OBJECT

    static QString downloadFolder() {
        // The save dialog starts in the download folder only when it exists.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return QDir::homePath();
        return folder;
    }

private slots:
    void staysInTheChosenFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("element"); // empty: the builder's own fallback
        QTest::newRow("plain") << "eula.txt"
                               << "eula.txt";
        QTest::newRow("Windows climbing") << "..\\..\\evil.bat"
                                          << "evil.bat";
        QTest::newRow("slash climbing") << "../../etc/passwd"
                                        << "passwd";
        QTest::newRow("mixed separators") << "a/..\\..\\b/../evil.bat"
                                          << "evil.bat";
        QTest::newRow("absolute Windows path") << "C:\\Windows\\System32\\evil.dll"
                                               << "evil.dll";
        QTest::newRow("network share") << "\\\\127.0.0.1\\share\\evil.exe"
                                       << "evil.exe";
        QTest::newRow("drive-relative") << "C:evil.bat"
                                        << "C_evil.bat";
        QTest::newRow("alternate stream") << "level.dat:hidden"
                                          << "level.dat_hidden";
        QTest::newRow("refused characters") << "a<b>c|d?e*f\"g"
                                            << "a_b_c_d_e_f_g";
        QTest::newRow("control characters") << "tab\there\nline"
                                            << "tab_here_line";
        QTest::newRow("trailing dot") << "evil.bat."
                                      << "evil.bat";
        QTest::newRow("trailing blanks and dots") << "evil.bat . "
                                                  << "evil.bat";
        QTest::newRow("parent") << ".."
                                << "";
        QTest::newRow("parent with a blank") << ".. "
                                             << "";
        QTest::newRow("dots and blanks only") << ". . ."
                                              << "";
        QTest::newRow("itself") << "."
                                << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("ends with a separator") << "world\\"
                                               << "";
        QTest::newRow("device") << "CON"
                                << "_CON";
        QTest::newRow("device with an extension") << "nul.tar.gz"
                                                  << "_nul.tar.gz";
        QTest::newRow("port") << "com1.log"
                              << "_com1.log";
        QTest::newRow("printer port, superscript")
            << QString::fromUtf16(u"LPT\u00B9") << QString::fromUtf16(u"_LPT\u00B9");
        QTest::newRow("device with a blank") << "aux .txt"
                                             << "_aux .txt";
        QTest::newRow("not a device") << "console.log"
                                      << "console.log";
        QTest::newRow("COM10 is no port") << "COM10"
                                          << "COM10";
        QTest::newRow("right-to-left override")
            << QString::fromUtf16(u"\u202Egnp.exe") << QString::fromUtf16(u"\u202Egnp.exe");
    }
    void staysInTheChosenFolder() {
        QFETCH(QString, name);
        QFETCH(QString, element);
        QCOMPARE(LocalFileName::element(name), element);

        // Downloads: the save dialog starts in the download folder, with the name or without one.
        const QString folder = downloadFolder();
        const QString start = SaveFileDialog::startPath(name);
        QCOMPARE(start, element.isEmpty() ? folder : QDir(folder).filePath(element));
        ServerBackup backup;
        backup.name = name;
        backup.created_at = QDateTime(QDate(2024, 3, 5), QTime(7, 4));
        const QString backupStart = SaveFileDialog::startPath(ServerBackupPage::downloadFileName(backup));
        QCOMPARE(QFileInfo(backupStart).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY(!LocalFileName::element(QFileInfo(backupStart).fileName()).isEmpty());

        // A file dragged out: its text file lands in the drag's own folder, named by the element.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString dragFolder = root.filePath(QStringLiteral("drag/inner"));
        QVERIFY(QDir().mkpath(dragFolder));
        FileItem item;
        item.name = name;
        item.type = FileType::text;
        item.path = QStringLiteral("/") + name;
        std::unique_ptr<QMimeData> data(FileDragData::create({item}, dragFolder));
        QVERIFY(data->hasUrls());
        const QFileInfo written(data->urls().first().toLocalFile());
        QCOMPARE(written.absolutePath(), QFileInfo(dragFolder).absoluteFilePath());
        QCOMPARE(written.fileName(), element.isEmpty() ? QStringLiteral("file") : element);
        QVERIFY(written.isFile());
        // Nothing anywhere else under the root.
        QCOMPARE(QDir(dragFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        QCOMPARE(QDir(root.filePath(QStringLiteral("drag")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("inner")});
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("drag")});
    }
};

KIVO_TEST(TestNamesAsLocalPaths)
#include "test_names_as_local_paths.moc"
