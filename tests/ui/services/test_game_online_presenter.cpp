#include "fake_api_server.h"
#include "test_registry.h"
#include "ui/app_services_fixture.h"
#include "ui/recording_navigator.h"

#include "app/main_window.h"
#include "dialogs/confirm_dialog.h"
#include "overlay/overlay_host.h"
#include "services/game/game_online_service.h"

#include <QLabel>
#include <QTest>
#include <QVariantMap>

using namespace kivo;
using namespace kivo::test;

// What the member sees of the play engine's announcements in the main window: the notice over it and
// the route the app goes to, notice first.
class TestGameOnlinePresenter : public QObject {
    Q_OBJECT

    FakeApiServer server;
    AppServicesFixture app;
    std::unique_ptr<MainWindow> window;

    ConfirmDialog *notice() const { return window->overlayHost()->findChild<ConfirmDialog *>(); }

    static bool showsText(QWidget *dialog, const QString &text) {
        const auto labels = dialog->findChildren<QLabel *>();
        return std::any_of(labels.cbegin(), labels.cend(), [&text](const QLabel *l) { return l->text() == text; });
    }

private slots:
    void initTestCase() { QVERIFY(server.listen()); }
    void init() {
        app.build(server);
        window = std::make_unique<MainWindow>();
        window->resize(1100, 700);
        OverlayHost::setMain(window->overlayHost());
        app.services->gameOnlineScreen.setHost(window->overlayHost()); // as start-up hands it
        window->show();
    }
    void cleanup() {
        OverlayHost::setMain(nullptr);
        window.reset();
        app.tearDown();
    }

    void eventsLeadToTheirRoutes_data() {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("mounted");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        const QVariantMap kicked{{"gameTitle", "方块世界"}, {"gameClassId", "hot-game"}, {"gameClassName", "热门游戏"}};
        for (const bool mounted : {true, false}) {
            const char *window = mounted ? "in the window" : "without the window";
            QTest::addRow("joined, %s", window)
                << "joined" << mounted << "/games/room-detail/room-7" << QVariantMap() << QString() << QString();
            QTest::addRow("kicked, %s", window) << "kicked" << mounted << "/games/rooms/g1" << kicked << "已被踢出房间"
                                                << "你已被房主踢出房间";
            QTest::addRow("dissolved, %s", window)
                << "dissolved" << mounted << "/games/hot-game" << QVariantMap{{"className", "热门游戏"}} << "房间已解散"
                << "房主已解散房间，您将自动退出房间";
            QTest::addRow("new owner, %s", window) << "owner" << mounted << QString() << QVariantMap() << "房主变更"
                                                   << "你已成为新房主";
        }
    }
    void eventsLeadToTheirRoutes() {
        QFETCH(QString, event);
        QFETCH(bool, mounted);
        QFETCH(QString, path);
        QFETCH(QVariantMap, extra);
        QFETCH(QString, title);
        QFETCH(QString, content);
        if (!mounted) {
            OverlayHost::setMain(nullptr);
            app.services->gameOnlineScreen.setHost(nullptr);
        }
        ExtraNavigator navigator;
        bool noticeBeforeRoute = false;
        navigator.onGo = [&](const QString &) { noticeBeforeRoute = notice() != nullptr; };

        GameOnlineService &engine = app.core->gameOnline;
        if (event == "joined")
            emit engine.roomEntered(QStringLiteral("room-7"));
        else if (event == "kicked")
            emit engine.kickedOut(QStringLiteral("g1"), QStringLiteral("方块世界"));
        else if (event == "dissolved")
            emit engine.roomDissolved();
        else
            emit engine.becameOwner();

        if (!mounted) {
            QVERIFY(navigator.paths.isEmpty());
            QVERIFY(!notice());
            return;
        }
        QCOMPARE(navigator.paths, path.isEmpty() ? QStringList() : QStringList{path});
        if (!path.isEmpty())
            QCOMPARE(navigator.extras.first().toMap(), extra);
        if (title.isEmpty()) {
            QVERIFY(!notice());
            return;
        }
        ConfirmDialog *shown = notice();
        QVERIFY(shown);
        QVERIFY(showsText(shown, title));
        QCOMPARE(shown->contentLabel()->text(), content);
        QVERIFY(!shown->cancelButton());
        QCOMPARE(noticeBeforeRoute, !path.isEmpty());
        QTRY_VERIFY(shown->isVisible());
    }
};

KIVO_TEST(TestGameOnlinePresenter)
#include "test_game_online_presenter.moc"
