#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "ui/front_toaster.h"

#include "controls/app_button.h"
#include "controls/app_text_field.h"
#include "controls/text_button.h"
#include "dialogs/confirm_dialog.h"
#include "pages/game/room/game_launch_service.h"
#include "pages/game/room/game_path_dialog.h"
#include "platform/engine_programs.h"
#include "recording_fakes.h"
#include "services/game/game_path_service.h"
#include "services/preferences.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

namespace {
// Records the programs it is asked to run and answers with a set outcome.
class RecordingProcesses final : public platform::ProcessControl {
public:
    std::optional<qint64> start(QString, QStringList, QString *) override { return std::nullopt; }
    QCoro::Task<platform::ProgramOutcome> run(QString program, QStringList arguments, int) override {
        runs.append({program, arguments});
        co_return outcome;
    }
    QList<qint64> processesOf(QString) override { return {}; }
    bool terminate(qint64, QString) override { return false; }

    QList<std::pair<QString, QStringList>> runs;
    platform::ProgramOutcome outcome{true, 0, {}, {}};
};
} // namespace

class TestGameLaunch : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<GamePathService> paths;
    std::unique_ptr<RecordingToasts> toasts;
    FrontToaster toaster;

    static GameRoomInfo room() {
        GameRoomInfo info;
        info.id = "room-1";
        info.gameId = "g1";
        return info;
    }

    template <typename T> QList<T *> open() const {
        QList<T *> found;
        for (OverlayDialog *dialog : OverlayDialog::openDialogs(kit->host))
            if (auto *typed = qobject_cast<T *>(dialog); typed && !typed->isClosing())
                found << typed;
        return found;
    }

    // Picks `path` and saves with `args`.
    static void fillAndSave(GamePathDialog *dialog, const QString &path, const QString &args) {
        dialog->setFilePicker([path](QWidget *) { return std::optional<QString>(path); });
        dialog->chooseButton()->options().onPressed();
        dialog->argsField()->setPlainText(args);
        dialog->saveButton()->options().onPressed();
    }

private slots:
    void init() {
        kit = std::make_unique<KitWindow>();
        QFile::remove(dir.filePath("prefs.ini"));
        preferences = std::make_unique<Preferences>(dir.filePath("prefs.ini"));
        paths = std::make_unique<GamePathService>(*preferences);
        toasts = std::make_unique<RecordingToasts>();
    }
    void cleanup() {
        kit.reset();
        toasts.reset();
        paths.reset();
        preferences.reset();
    }

    void pathDialogChecksAndSaves() {
        preferences->setValue("game_args_g1", "-old");
        auto shown = showGamePathDialog(kit->window.get(), room(), paths.get(), &toaster);
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        GamePathDialog *dialog = open<GamePathDialog>().first();
        QVERIFY(dialog->pathField()->isReadOnly());

        dialog->saveButton()->options().onPressed();
        QCOMPARE(dialog->pathError(), QStringLiteral("请选择游戏程序"));
        QVERIFY(!paths->getGamePathSettings("g1"));
        QVERIFY(!dialog->isClosing());

        // Cancelling the picker changes nothing.
        dialog->setFilePicker([](QWidget *) { return std::optional<QString>(); });
        dialog->chooseButton()->options().onPressed();
        QVERIFY(dialog->pathField()->text().isEmpty());

        fillAndSave(dialog, "/games/a.exe", "   ");
        QCOMPARE(await(std::move(shown)), std::optional<bool>(true));
        QCOMPARE(toasts->texts(ToastType::success), QStringList{QStringLiteral("游戏路径设置已保存")});
        QCOMPARE(paths->getGamePathSettings("g1")->exePath, "/games/a.exe");
        QVERIFY(!preferences->contains("game_args_g1")); // blank arguments remove the stored ones
    }

    void pathDialogOpensWithTheStoredValuesAndTrimsArguments() {
        paths->saveGamePathSettings("g1", "/games/a.exe", QString("-w"));
        auto shown = showGamePathDialog(kit->window.get(), room(), paths.get(), &toaster);
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        GamePathDialog *dialog = open<GamePathDialog>().first();
        QCOMPARE(dialog->pathField()->text(), "/games/a.exe");
        QCOMPARE(dialog->argsField()->toPlainText(), "-w");
        fillAndSave(dialog, "/games/b.exe", "  -w   -x  ");
        QCOMPARE(await(std::move(shown)), std::optional<bool>(true));
        QCOMPARE(paths->getGamePathSettings("g1")->args, std::optional<QString>("-w   -x"));
    }

    void argumentsFieldShowsTwoLines() {
        auto shown = showGamePathDialog(kit->window.get(), room(), paths.get(), &toaster);
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        QPlainTextEdit *field = open<GamePathDialog>().first()->argsField();
        QTRY_VERIFY(field->isVisible());
        field->setPlainText(QString("-option ").repeated(40));
        const int line = field->fontMetrics().lineSpacing();
        QVERIFY(field->viewport()->height() >= 2 * line);
        QVERIFY(field->viewport()->height() < 3 * line);
        open<GamePathDialog>().first()->close();
        await(std::move(shown));
    }

    void aFailedSaveIsShownAndTheDialogStays() {
        // The store's folder is a file: nothing can be written there.
        QFile blocker(dir.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Preferences unwritable(dir.filePath("not-a-folder/prefs.ini"));
        GamePathService unwritablePaths(unwritable);
        auto shown = showGamePathDialog(kit->window.get(), room(), &unwritablePaths, &toaster);
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        GamePathDialog *dialog = open<GamePathDialog>().first();
        fillAndSave(dialog, "/games/a.exe", "-w");
        QTRY_COMPARE(open<ConfirmDialog>().size(), 1);
        ConfirmDialog *error = open<ConfirmDialog>().first();
        QCOMPARE(error->contentLabel()->text(), QStringLiteral("无法写入设置文件，游戏路径未保存"));
        QVERIFY(!dialog->isClosing());
        QVERIFY(dialog->saveButton()->isActive());
        QVERIFY(toasts->texts(ToastType::success).isEmpty());
        error->close();
        dialog->close();
        QCOMPARE(await(std::move(shown)), std::optional<bool>());
    }

    void dismissedPathDialogGivesNothing() {
        auto shown = showGamePathDialog(kit->window.get(), room(), paths.get(), &toaster);
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        QTest::mouseClick(open<GamePathDialog>().first(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(await(std::move(shown)), std::optional<bool>());
        QVERIFY(!paths->getGamePathSettings("g1"));
    }

    void firstLaunchAsksForTheProgram() {
        RecordingProcesses processes;
        GameLaunchService launcher(*paths, processes, toaster);

        auto cancelled = launcher.launchGame(room(), kit->window.get());
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        open<GamePathDialog>().first()->cancelButton()->options().onPressed();
        await(std::move(cancelled));
        QVERIFY(processes.runs.isEmpty());

        auto saved = launcher.launchGame(room(), kit->window.get());
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        fillAndSave(open<GamePathDialog>().first(), "/games/a.exe", "a   b");
        await(std::move(saved));
        QCOMPARE(processes.runs.size(), 1);
        QCOMPARE(processes.runs.first().first, "/games/a.exe");
        QCOMPARE(processes.runs.first().second, (QStringList{"a", "", "", "b"}));

        // With a program stored the next launch asks nothing.
        await(launcher.launchGame(room(), kit->window.get()));
        QCOMPARE(processes.runs.size(), 2);
        QVERIFY(open<GamePathDialog>().isEmpty());
    }

    // The launcher can go (the app closing) while its path dialog waits for the member: a save then stores the
    // path and starts nothing.
    void aLauncherGoneWhileItsPathDialogWaitsStartsNothing() {
        RecordingProcesses processes;
        auto launcher = std::make_unique<GameLaunchService>(*paths, processes, toaster);
        auto launching = launcher->launchGame(room(), kit->window.get());
        QTRY_COMPARE(open<GamePathDialog>().size(), 1);
        launcher.reset();
        fillAndSave(open<GamePathDialog>().first(), "/games/a.exe", "-w");
        await(std::move(launching));
        QCOMPARE(paths->getGamePathSettings("g1")->exePath, "/games/a.exe");
        QVERIFY(processes.runs.isEmpty());
    }

    void launchFailuresAreShown_data() {
        QTest::addColumn<QString>("script"); // empty: no program at the path
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("expected"); // "<folder>" stands for the program's folder; empty: no dialog
        QTest::newRow("error output and exit code") << "printf '%s|%s\\n' \"$(pwd)\" \"$1\" >&2; exit 3"
                                                    << "x;echo" << QStringLiteral("启动游戏失败：<folder>|x;echo\n");
        QTest::newRow("exit code without error output") << "exit 2" << QString() << QString();
        QTest::newRow("error output with success") << "echo warn >&2; exit 0" << QString() << QString();
        QTest::newRow("blank error output") << "echo ' ' >&2; exit 1" << QString() << QString();
        QTest::newRow("missing program") << QString() << QString() << QStringLiteral("启动游戏失败：");
    }
    void launchFailuresAreShown() {
        QFETCH(QString, script);
        QFETCH(QString, args);
        QFETCH(QString, expected);
        // A blank in the folder name: the path reaches the system as one argument, not through a shell.
        const QString folder = dir.filePath("my game");
        QVERIFY(QDir().mkpath(folder));
        const QString program = QDir(folder).filePath("start.sh");
        QFile::remove(program);
        if (!script.isEmpty()) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(("#!/bin/sh\n" + script + "\n").toUtf8());
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        paths->saveGamePathSettings("g1", program, args.isEmpty() ? std::nullopt : std::optional<QString>(args));
        GameLaunchService launcher(*paths, platform::ProcessControl::system(), toaster);
        await(launcher.launchGame(room(), kit->window.get()));

        const QList<ConfirmDialog *> shown = open<ConfirmDialog>();
        if (expected.isEmpty()) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        const QString content = shown.first()->contentLabel()->text();
        if (script.isEmpty()) {
            QVERIFY2(content.startsWith(expected) && content.size() > expected.size(), qPrintable(content));
        } else {
            QCOMPARE(content, QString(expected).replace("<folder>", QDir(folder).canonicalPath()));
        }
        QVERIFY(!shown.first()->cancelButton() || !shown.first()->cancelButton()->isVisible());
    }

    void closedPageShowsNoFailure() {
        RecordingProcesses processes;
        processes.outcome = {false, -1, {}, QStringLiteral("找不到文件")};
        paths->saveGamePathSettings("g1", "/nowhere/a.exe", std::nullopt);
        GameLaunchService launcher(*paths, processes, toaster);
        await(launcher.launchGame(room(), QPointer<QWidget>()));
        QVERIFY(open<ConfirmDialog>().isEmpty());
    }
};

KIVO_TEST(TestGameLaunch)
#include "test_game_launch.moc"
