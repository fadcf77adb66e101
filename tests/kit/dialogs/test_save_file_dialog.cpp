#include "test_registry.h"

#include "dialogs/file_download_dialog.h"
#include "dialogs/save_file_dialog.h"
#include "fake_api_server.h"
#include "overlay/overlay_host.h"
#include "services/local/desktop_platform_service.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;

namespace {
// The member's home folder for one test: HOME and the XDG folders point into it.
class HomeFolder {
public:
    explicit HomeFolder(const QString &path)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", path.toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(path).filePath(".config").toUtf8());
    }
    ~HomeFolder() {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};
} // namespace

class TestSaveFileDialog : public QObject {
    Q_OBJECT

    static QFileDialog *openDialog() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

private slots:
    void cleanup() { OverlayHost::setMain(nullptr); }

    void startsInTheDownloadFolderWithTheNameOnly_data() {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "d.zip"
                                    << "d.zip";
        QTest::newRow("climbing path") << "../../etc/d.zip"
                                       << "d.zip";
        QTest::newRow("windows path") << "C:\\Windows\\d.zip"
                                      << "d.zip";
        QTest::newRow("no name") << ""
                                 << "";
        QTest::newRow("parent folder") << ".."
                                       << "";
    }
    void startsInTheDownloadFolderWithTheNameOnly() {
        QFETCH(QString, suggested);
        QFETCH(QString, name);
        QTemporaryDir home;
        HomeFolder inHome(home.path());
        QVERIFY(QDir(home.path()).mkpath("Downloads"));
        const QString folder = QDir(home.path()).filePath("Downloads");
        QCOMPARE(SaveFileDialog::startPath(suggested), name.isEmpty() ? folder : QDir(folder).filePath(name));
    }

    // Without a download folder the dialog opens in another folder of the member's, never in the folder the
    // client was started from.
    void withoutADownloadFolderItOpensInTheMembersOwn_data() {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("opened");
        QTest::newRow("downloads") << QStringList{"Downloads", "Documents"} << "Downloads";
        QTest::newRow("documents only") << QStringList{"Documents"} << "Documents";
        QTest::newRow("neither") << QStringList{} << "";
        QTest::newRow("a file named Downloads") << QStringList{} << "";
    }
    void withoutADownloadFolderItOpensInTheMembersOwn() {
        QFETCH(QStringList, made);
        QFETCH(QString, opened);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        HomeFolder inHome(home.path());
        for (const QString &folder : made)
            QVERIFY(QDir(home.path()).mkpath(folder));
        if (QByteArray(QTest::currentDataTag()) == "a file named Downloads") {
            QFile file(QDir(home.path()).filePath("Downloads"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString expected = QDir(QDir(home.path()).filePath(opened)).absolutePath();
        QCOMPARE(QFileInfo(SaveFileDialog::startPath("d.zip")).absolutePath(), expected);

        // The dialog itself, started from somewhere else.
        const QString started = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        QWidget window;
        window.resize(800, 600);
        window.show();
        bool finished = false;
        auto run = [&]() -> QCoro::Task<void> {
            auto picking = SaveFileDialog::pick(&window, QStringLiteral("保存文件"), QStringLiteral("d.zip"));
            co_await picking;
            finished = true;
        };
        auto running = run();
        QTRY_VERIFY(openDialog());
        const QString shown = openDialog()->directory().absolutePath();
        openDialog()->reject();
        QTRY_VERIFY(finished);
        QDir::setCurrent(started);
        QCOMPARE(shown, expected);
    }

    void downloadsAskWithoutBlocking_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void downloadsAskWithoutBlocking() {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        FakeApiServer server;
        QVERIFY(server.listen());
        server.setReply("GET", "/files/d.zip", FakeReply::raw("zip data"));
        QWidget window;
        window.resize(800, 600);
        OverlayHost host(&window);
        OverlayHost::setMain(&host);
        window.show();
        // As the start-up wires it.
        DesktopPlatformService platform;
        platform.setSaveFilePicker(FileDownloadDialog::pickSaveFile);

        int completed = 0;
        QStringList errors;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<void> {
            auto downloading = platform.downloadFile(
                nullptr, QStringLiteral("d.zip"), [&completed] { ++completed; },
                [&errors](const QString &e) { errors.append(e); }, {},
                server.origin() + QStringLiteral("/files/d.zip"));
            co_await downloading;
            finished = true;
        };
        auto running = run();
        // The dialog is open and the event loop goes on.
        QTRY_VERIFY(openDialog());
        QFileDialog *dialog = openDialog();
        QVERIFY(!finished);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("保存文件"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("d.zip"));

        const QString target = dir.filePath(QStringLiteral("saved.zip"));
        if (accept) {
            dialog->setDirectory(dir.path());
            dialog->selectFile(target);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, as the save button
        } else {
            dialog->reject();
        }
        QTRY_VERIFY(finished);
        QVERIFY(errors.isEmpty());
        QCOMPARE(completed, accept ? 1 : 0);
        QCOMPARE(server.requestCount(QStringLiteral("/files/d.zip")), accept ? 1 : 0);
        QCOMPARE(QFile::exists(target), accept);
    }
};

KIVO_TEST(TestSaveFileDialog)
#include "test_save_file_dialog.moc"
