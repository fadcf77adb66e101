#include "test_registry.h"

#include "services/game/game_path_service.h"
#include "services/preferences.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kivo;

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
