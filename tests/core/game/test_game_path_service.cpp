#include "test_registry.h"

#include "services/game/game_path_service.h"
#include "services/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kivo;

namespace {

// What a save reports: empty when it worked, else the text the dialog shows.
QString gamePathSaveError(GamePathService &paths, const QString &gameId, const QString &exePath,
                          const std::optional<QString> &args) {
    try {
        paths.saveGamePathSettings(gameId, exePath, args);
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestGamePathService : public QObject {
    Q_OBJECT
private slots:
    void keepsPathAndArgumentsPerGame() {
        QTemporaryDir dir;
        Preferences preferences(dir.filePath("prefs.ini"));
        GamePathService paths(preferences);
        QCOMPARE(paths.getGamePathSettings("g1").has_value(), false);

        paths.saveGamePathSettings("g1", "C:/Games/a.exe", QString("-window -port 1"));
        paths.saveGamePathSettings("g2", "C:/Games/b.exe", std::nullopt);
        QCOMPARE(preferences.string("game_exe_path_g1"), "C:/Games/a.exe");
        QCOMPARE(preferences.string("game_args_g1"), "-window -port 1");
        QVERIFY(!preferences.contains("game_args_g2"));
        const auto second = paths.getGamePathSettings("g2");
        QVERIFY(second);
        QCOMPARE(second->exePath, "C:/Games/b.exe");
        QVERIFY(!second->args);

        // Saving without arguments removes those stored before.
        paths.saveGamePathSettings("g1", "C:/Games/a2.exe", std::nullopt);
        QVERIFY(!preferences.contains("game_args_g1"));
        QCOMPARE(paths.getGamePathSettings("g1")->exePath, "C:/Games/a2.exe");
    }

    // A write that fails is reported; the next one that works is reported as working, not as the old failure.
    // A folder where the file belongs stops the write for every user, root included.
    void aSaveAfterAFailedOneReportsItsOwnOutcome() {
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.ini");
        Preferences preferences(path);
        GamePathService paths(preferences);
        QCOMPARE(gamePathSaveError(paths, "g1", "C:/Games/a.exe", std::nullopt), QString());

        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(gamePathSaveError(paths, "g1", "C:/Games/b.exe", QString("-w")),
                 QStringLiteral("无法写入设置文件，游戏路径未保存"));

        QVERIFY(QDir().rmdir(path));
        QCOMPARE(gamePathSaveError(paths, "g2", "C:/Games/c.exe", std::nullopt), QString());
        QCOMPARE(gamePathSaveError(paths, "g1", "C:/Games/d.exe", std::nullopt), QString());
        Preferences reread(path);
        QCOMPARE(reread.string("game_exe_path_g1"), "C:/Games/d.exe");
        QCOMPARE(reread.string("game_exe_path_g2"), "C:/Games/c.exe");
        QVERIFY(!reread.contains("game_args_g1"));
    }

    // A save that cannot be written leaves the game's program and arguments as they were: in use now, and on disk
    // after the next write of another setting.
    void aFailedSaveLeavesTheStoredValues_data() {
        QTest::addColumn<QString>("pathBefore"); // empty: none stored
        QTest::addColumn<std::optional<QString>>("argsBefore");
        QTest::addColumn<std::optional<QString>>("argsTried");
        QTest::newRow("nothing stored") << QString() << std::optional<QString>() << std::optional<QString>("-w");
        QTest::newRow("path and arguments")
            << QStringLiteral("C:/Games/a.exe") << std::optional<QString>("-port 1") << std::optional<QString>();
        QTest::newRow("path without arguments")
            << QStringLiteral("C:/Games/a.exe") << std::optional<QString>() << std::optional<QString>("-w");
    }
    void aFailedSaveLeavesTheStoredValues() {
        QFETCH(QString, pathBefore);
        QFETCH(std::optional<QString>, argsBefore);
        QFETCH(std::optional<QString>, argsTried);
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.ini");
        Preferences preferences(path);
        GamePathService paths(preferences);
        preferences.setValue("theme_type", "dark");
        if (!pathBefore.isEmpty())
            paths.saveGamePathSettings("g1", pathBefore, argsBefore);
        QVERIFY(preferences.flush());

        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        QCOMPARE(gamePathSaveError(paths, "g1", "C:/Games/failed.exe", argsTried),
                 QStringLiteral("无法写入设置文件，游戏路径未保存"));
        const auto check = [&](const std::optional<GamePathSettings> &settings) {
            QCOMPARE(settings.has_value(), !pathBefore.isEmpty());
            if (settings) {
                QCOMPARE(settings->exePath, pathBefore);
                QCOMPARE(settings->args, argsBefore);
            }
        };
        check(paths.getGamePathSettings("g1"));
        if (QTest::currentTestFailed())
            return;

        // An unrelated setting written once the store works again.
        QVERIFY(QDir().rmdir(path));
        preferences.setValue("theme_type", "light");
        QVERIFY(preferences.flush());
        Preferences reread(path);
        QCOMPARE(reread.string("theme_type"), QStringLiteral("light"));
        check(GamePathService(reread).getGamePathSettings("g1"));
    }

    void splitsArgumentsAtEverySingleBlank_data() {
        QTest::addColumn<std::optional<QString>>("args");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << std::optional<QString>() << QStringList();
        QTest::newRow("one") << std::optional<QString>("-w") << QStringList{"-w"};
        QTest::newRow("two") << std::optional<QString>("-w -x") << QStringList{"-w", "-x"};
        QTest::newRow("three blanks") << std::optional<QString>("a   b") << QStringList{"a", "", "", "b"};
        QTest::newRow("quotes are plain text")
            << std::optional<QString>("\"a b\" & del") << QStringList{"\"a", "b\"", "&", "del"};
    }
    void splitsArgumentsAtEverySingleBlank() {
        QFETCH(std::optional<QString>, args);
        QFETCH(QStringList, expected);
        QCOMPARE(GamePathService::splitArguments(args), expected);
    }
};

KIVO_TEST(TestGamePathService)
#include "test_game_path_service.moc"
