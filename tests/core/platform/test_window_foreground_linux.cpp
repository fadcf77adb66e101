#include "test_registry.h"

#include "platform/window_foreground.h"

#include <QTest>
#include <QWindow>

using namespace kivo::platform;

class TestWindowForegroundLinux : public QObject {
    Q_OBJECT

private slots:
    void ownWindowComesForward() {
        QWindow window;
        window.resize(200, 100);
        window.showMinimized();
        QVERIFY(WindowForeground::system().bringToFront(window.winId()));
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    }

    void unknownWindowIsRefused() {
        QWindow notShown; // never created: not asked to create a native window either
        QVERIFY(!WindowForeground::system().bringToFront(quintptr(0xdead)));
        QVERIFY(!notShown.handle());
    }
};

KIVO_TEST(TestWindowForegroundLinux)
#include "test_window_foreground_linux.moc"
