#include "test_registry.h"

#include "delivered_sizes.h"
#include "fake_api_server.h"
#include "images/image_loader.h"
#include "images/shown_picture.h"
#include "test_helpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <memory>

using namespace kivo;
using kivo::test::DeliveredSizes;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;
using kivo::test::pngBytes;

// A picture held at the size it is shown follows its window to a screen of another pixel density. Its ctest
// entry runs it on an offscreen platform with two screens, one of twice the other's density.
class TestShownPictureScreens : public QObject {
    Q_OBJECT

    static QScreen *screenAt(qreal dpr) {
        for (QScreen *screen : QGuiApplication::screens())
            if (qFuzzyCompare(screen->devicePixelRatio(), dpr))
                return screen;
        return nullptr;
    }

private slots:
    void initTestCase() {
        if (screenAt(1) && screenAt(2))
            return;
        if (qEnvironmentVariableIsSet("KIVO_TEST_TWO_SCREENS"))
            QFAIL("the platform was to have a screen of each density");
        QSKIP("needs a screen of each density: run it through ctest");
    }

    void aMovedWindowAsksAtItsNewDensity_data() {
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        QTest::newRow("to a denser screen") << 1.0 << 2.0;
        QTest::newRow("to a plainer screen") << 2.0 << 1.0;
    }
    void aMovedWindowAsksAtItsNewDensity() {
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        FakeApiServer server;
        QVERIFY(server.listen());
        server.setReply("GET", "/pictures/wide.png",
                        FakeReply::raw(pngBytes({2000, 1000}, Qt::darkGreen), 200, "image/png"));
        const QUrl address(server.origin() + "/pictures/wide.png");
        ImageLoader images;
        const DeliveredSizes delivered(images, address);

        QWidget window;
        window.setScreen(screenAt(from));
        window.setGeometry(QRect(screenAt(from)->geometry().topLeft() + QPoint(20, 20), QSize(240, 160)));
        auto *layout = new QVBoxLayout(&window);
        auto *view = new QWidget(&window);
        view->setFixedSize(200, 100);
        layout->addWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(view->devicePixelRatioF(), from);

        const auto shown = std::make_shared<QImage>();
        ShownPicture picture;
        picture.show(images, address, view->size(), view, [shown](const QImage &image) { *shown = image; });
        const QSize before(qRound(200 * from), qRound(100 * from));
        QTRY_COMPARE(shown->size(), before);

        window.windowHandle()->setScreen(screenAt(to));
        QTRY_COMPARE(view->devicePixelRatioF(), to);
        const QSize after(qRound(200 * to), qRound(100 * to));
        QTRY_COMPARE(shown->size(), after);
        QCOMPARE(shown->pixelColor(shown->rect().center()), QColor(Qt::darkGreen));
        QCOMPARE(delivered.sizes().last(), after);
    }
};

KIVO_TEST(TestShownPictureScreens)
#include "test_shown_picture_screens.moc"
