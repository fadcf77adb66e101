#include "test_registry.h"

#include "services/preferences.h"
#include "services/window_focus_listener.h"
#include "services/window_service.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace kivo;

class TestWindowService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<WindowService> windows;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        preferences = std::make_unique<Preferences>(dir->filePath("prefs.ini"));
        windows = std::make_unique<WindowService>(*preferences);
        window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    }
    void cleanup() {
        window.reset();
        windows.reset();
        preferences.reset();
    }

    void noStoredSizeOpensAtTheDefaultCentred() {
        windows->initializeMainWindow(window.get(), false);
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(1280, 720));
        QCOMPARE(window->minimumSize(), QSize(1280, 720));
        QCOMPARE(window->maximumSize(), QSize(1920, 1080));
        const QRect screen = window->screen()->availableGeometry();
        QCOMPARE(window->geometry().center(), screen.center());
    }

    void storedSizeIsClamped_data() {
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("too large") << QVariant(2560.0) << QVariant(1440.0) << QSize(1920, 1080);
        QTest::newRow("too small") << QVariant(800.0) << QVariant(600.0) << QSize(1280, 720);
        QTest::newRow("within") << QVariant(1500.0) << QVariant(900.0) << QSize(1500, 900);
        QTest::newRow("one of each") << QVariant(1300.0) << QVariant(2000.0) << QSize(1300, 1080);
        QTest::newRow("only width") << QVariant(1600.0) << QVariant() << QSize(1600, 720);
        QTest::newRow("unreadable width") << QVariant("wide") << QVariant(800.0) << QSize(1280, 800);
    }
    void storedSizeIsClamped() {
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QSize, expected);
        if (width.isValid())
            preferences->setValue("window_width", width);
        if (height.isValid())
            preferences->setValue("window_height", height);
        windows->initializeMainWindow(window.get(), false);
        QCOMPARE(window->size(), expected);
    }

    void startedHiddenStaysHidden() {
        windows->initializeMainWindow(window.get(), true);
        QCoreApplication::processEvents();
        QVERIFY(!window->isVisible());
        QCOMPARE(window->size(), QSize(1280, 720));
    }

    void aBurstOfResizesIsSavedOnceAfterTheLast() {
        windows->initializeMainWindow(window.get(), false);
        // Long enough that a slow machine stays inside one burst.
        auto *listener = new WindowFocusListener(window.get(), *windows, 1000);
        QSignalSpy changes(preferences.get(), &Preferences::changed);
        for (int w : {1300, 1350, 1400, 1450, 1500}) {
            window->resize(w, 800);
            QCoreApplication::processEvents();
        }
        QCOMPARE(changes.count(), 0);
        QTRY_COMPARE(preferences->value("window_width").toInt(), 1500);
        QCOMPARE(preferences->value("window_height").toInt(), 800);
        QVERIFY(!listener->savePending()); // no second save follows
        QCOMPARE(changes.count(), 2);      // width, then height, once
        QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("window_width"));
    }

    void focusCallbacksRunInOrderAndMayRemoveThemselves() {
        QStringList calls;
        int second = 0;
        const int first = windows->addFocusListener([&] { calls << "a"; });
        second = windows->addFocusListener([&] {
            calls << "b";
            windows->removeFocusListener(second);
        });
        const int third = windows->addFocusListener([&] { calls << "c"; });
        windows->notifyFocusListeners();
        windows->notifyFocusListeners();
        QCOMPARE(calls, (QStringList{"a", "b", "c", "a", "c"}));
        windows->removeFocusListener(first);
        windows->removeFocusListener(third);
    }
};

KIVO_TEST(TestWindowService)
#include "test_window_service.moc"
