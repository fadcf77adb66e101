#include "test_registry.h"

#include "dialogs/overlay_dialog.h"
#include "fake_api_server.h"
#include "images/image_loader.h"
#include "overlay/overlay_host.h"
#include "tooltips/custom_tooltip.h"
#include "views/image_preview.h"

#include <QBuffer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace kivo;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;

class TestImagePreview : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    int closes = 0;

    ImagePreview *viewer(QSize picture) {
        auto *preview = new ImagePreview(
            PictureAddress{}, nullptr, [this] { ++closes; }, window.get());
        preview->setGeometry(0, 0, 1280, 720);
        preview->show();
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::red);
        preview->setPicture(image);
        return preview;
    }

    static void wheel(QWidget *target, int angleDeltaY) {
        QWheelEvent event(QPointF(640, 360), target->mapToGlobal(QPointF(640, 360)), QPoint(), QPoint(0, angleDeltaY),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        window->show();
        closes = 0;
    }
    void cleanup() { window.reset(); }

    void wheelZooms_data() {
        QTest::addColumn<int>("towardsUser"); // pixels; one notch is 100
        QTest::addColumn<double>("scale");
        QTest::newRow("one notch towards") << 100 << 0.8;
        QTest::newRow("one notch away") << -100 << 1.2;
        QTest::newRow("600 towards stops at the minimum") << 600 << 0.1;
        QTest::newRow("far away stops at the maximum") << -6000 << 10.0;
    }
    void wheelZooms() {
        QFETCH(int, towardsUser);
        QFETCH(double, scale);
        auto *preview = viewer({400, 300});
        wheel(preview, -towardsUser * 120 / 100);
        QVERIFY(qAbs(preview->scale() - scale) < 1e-9);
    }

    void buttonsAnimateWithinBounds_data() {
        QTest::addColumn<int>("wheelAngle"); // brings the scale to its start value
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("target");
        QTest::newRow("zoom in at 9.5") << 5100 << QStringLiteral("放大") << 10.0;
        QTest::newRow("zoom out at 0.5") << -300 << QStringLiteral("缩小") << 0.1;
        QTest::newRow("zoom in at 1") << 0 << QStringLiteral("放大") << 1.8;
    }
    void buttonsAnimateWithinBounds() {
        QFETCH(int, wheelAngle);
        QFETCH(QString, button);
        QFETCH(double, target);
        auto *preview = viewer({400, 300});
        if (wheelAngle)
            wheel(preview, wheelAngle);
        QTest::mouseClick(preview->button(button), Qt::LeftButton);
        QVERIFY(preview->isAnimating());
        QTRY_VERIFY(!preview->isAnimating());
        QVERIFY(qAbs(preview->scale() - target) < 1e-9);
    }

    void offsetLimits_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("quarterTurns");
        QTest::addColumn<QPointF>("limits");
        QTest::newRow("wide picture") << QSize(1000, 500) << 0 << QPointF(200, 100);
        QTest::newRow("wide picture turned") << QSize(1000, 500) << 1 << QPointF(100, 200);
        QTest::newRow("small picture") << QSize(100, 100) << 0 << QPointF(0, 0);
    }
    void offsetLimits() {
        QFETCH(QSize, picture);
        QFETCH(int, quarterTurns);
        QFETCH(QPointF, limits);
        auto *preview = viewer(picture);
        for (int i = 0; i < quarterTurns; ++i) {
            QTest::mouseClick(preview->button(QStringLiteral("向右旋转")), Qt::LeftButton);
            QTRY_VERIFY(!preview->isAnimating());
        }
        // Drag the picture far to the bottom right: it stops at the limits.
        const QPoint start = preview->pictureRect().center().toPoint();
        QTest::mousePress(preview, Qt::LeftButton, {}, start);
        QTest::mouseMove(preview, start + QPoint(400, 400));
        QTest::mouseRelease(preview, Qt::LeftButton, {}, start + QPoint(400, 400));
        QCOMPARE(preview->offset(), limits);
        QCOMPARE(closes, 0);
    }

    void threeRightTurnsResetBack() {
        auto *preview = viewer({400, 300});
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(preview->button(QStringLiteral("向右旋转")), Qt::LeftButton);
            QTRY_VERIFY(!preview->isAnimating());
        }
        QVERIFY(qAbs(preview->angle() - 3 * M_PI / 2) < 1e-9);
        QTest::mouseClick(preview->button(QStringLiteral("重置")), Qt::LeftButton);
        QTRY_VERIFY(!preview->isAnimating());
        QCOMPARE(preview->angle(), 0.0);
        QCOMPARE(preview->scale(), 1.0);
        QTest::mouseClick(preview->button(QStringLiteral("向左旋转")), Qt::LeftButton);
        QTRY_VERIFY(!preview->isAnimating());
        QVERIFY(qAbs(preview->angle() + M_PI / 2) < 1e-9);
    }

    void clicksCloseOnlyOutsideThePicture() {
        auto *preview = viewer({400, 300});
        QTest::mouseClick(preview, Qt::LeftButton, {}, preview->pictureRect().center().toPoint());
        QCOMPARE(closes, 0);
        QTest::mouseClick(preview->toolbar(), Qt::LeftButton, {}, QPoint(2, preview->toolbar()->height() / 2));
        QCOMPARE(closes, 0);
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(closes, 1);
        QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        QCOMPARE(closes, 2);
        QCOMPARE(preview->closeButton()->findChild<CustomTooltip *>()->message(), QStringLiteral("关闭"));
    }

    void showImageOpensOnTheOverlayAndCloses() {
        auto *host = new OverlayHost(window.get());
        auto *preview = ImagePreview::showImage(window.get(), nullptr, QStringLiteral("https://127.0.0.1:1/none.png"));
        QVERIFY(preview);
        // A dialog on the window's overlay, the viewer filling the window.
        const auto dialogs = OverlayDialog::openDialogs(host);
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs[0]->isAncestorOf(preview));
        QTRY_COMPARE(QRect(preview->mapTo(window.get(), QPoint()), preview->size()), window->rect());
        window->resize(1000, 600);
        QTRY_COMPARE(QRect(preview->mapTo(window.get(), QPoint()), preview->size()), window->rect());
        QPointer<ImagePreview> guard(preview);
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(50, 50));
        QTRY_VERIFY(!guard);
        QVERIFY(OverlayDialog::openDialogs(host).isEmpty());
    }

    void showImageLoadsWebPicturesOnly_data() {
        QTest::addColumn<QString>("path"); // "%1" is the fake server's origin
        QTest::addColumn<bool>("allowLocal");
        QTest::addColumn<bool>("loads");
        QTest::newRow("web picture") << QStringLiteral("%1/img/v.png") << false << true;
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/img/v.png") << true << false;
        QTest::newRow("file share") << QStringLiteral("//127.0.0.1/share/v.png") << true << false;
    }
    void showImageLoadsWebPicturesOnly() {
        QFETCH(QString, path);
        QFETCH(bool, allowLocal);
        QFETCH(bool, loads);
        FakeApiServer server;
        QVERIFY(server.listen());
        QImage image(QSize(300, 200), QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(image.save(&buffer, "PNG"));
        server.setReply("GET", "/img/v.png", FakeReply::raw(png, 200, "image/png"));
        new OverlayHost(window.get());
        ImageLoader images;
        const QString address = path.contains(QLatin1String("%1")) ? path.arg(server.origin()) : path;
        auto *preview = ImagePreview::showImage(window.get(), &images, address, allowLocal);
        QVERIFY(preview);
        if (loads) {
            QTRY_COMPARE(preview->pictureSize(), std::optional<QSize>(QSize(300, 200)));
            QCOMPARE(server.requestCount(QStringLiteral("/img/v.png")), 1);
            return;
        }
        // A web picture opened afterwards marks when a request of the first would have arrived.
        server.setReply("GET", "/img/w.png", FakeReply::raw(png, 200, "image/png"));
        auto *later = ImagePreview::showImage(window.get(), &images, server.origin() + QStringLiteral("/img/w.png"));
        QTRY_VERIFY(later->pictureSize().has_value());
        QCOMPARE(preview->pictureSize(), std::nullopt);
        QCOMPARE(server.requestCount(QStringLiteral("/img/v.png")), 0);
    }
};

KIVO_TEST(TestImagePreview)
#include "test_image_preview.moc"
