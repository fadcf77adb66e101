#include "test_registry.h"

#include "services/game/game_room_preference_service.h"
#include "services/preferences.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kivo;

class TestGameRoomPreferenceService : public QObject {
    Q_OBJECT
private slots:
    void viewModeDefaultsToTrueAndKeepsWhatWasSaved_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
    }
    void viewModeDefaultsToTrueAndKeepsWhatWasSaved() {
        QFETCH(QVariant, stored);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        {
            Preferences preferences(dir.filePath("prefs.ini"));
            GameRoomPreferenceService service(preferences);
            if (stored.isValid())
                service.saveViewMode(stored.toBool());
        }
        // Read back through a fresh store, as on the next start.
        Preferences preferences(dir.filePath("prefs.ini"));
        QCOMPARE(GameRoomPreferenceService(preferences).loadViewMode(), expected);
        QCOMPARE(preferences.contains("game_room_view_mode"), stored.isValid());
    }
};

KIVO_TEST(TestGameRoomPreferenceService)
#include "test_game_room_preference_service.moc"
