#include "delivered_sizes.h"
#include "test_registry.h"
#include "ui/pages/cloud_server/server_manage_fixture.h"

#include "cloud_server/server_manage/files/preview/file_preview.h"

#include <QBuffer>
#include <QLabel>

using namespace kivo;
using namespace kivo::cloud;
using namespace kivo::test;

Q_DECLARE_METATYPE(std::optional<qreal>)

// The picture and video preview over the real main window; pictures come from the fake server on loopback.
class TestFilePreview : public QObject, ServerManageFixture {
    Q_OBJECT

    QWidget *context() {
        auto *page = new QWidget;
        show(page);
        return page;
    }
    static QByteArray png(const QSize &size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    QString pictureUrl() const { return server->origin() + "/files/s1/icon.png"; }

private slots:
    void init() { QVERIFY(startFixture()); }
    void cleanup() { stopFixture(); }

    // The picture fits inside the panel, which stays within 80 % of the window.
    void pictureFitsInsideThePanel() {
        server->setReply("GET", "/files/s1/icon.png", FakeReply::raw(png({3000, 1500}), 200, "image/png"));
        auto *preview = FilePreview::show(context(), *images, "icon.png", FileType::image, pictureUrl());
        QVERIFY(preview);
        QTRY_COMPARE(preview->view(), FilePreview::View::picture);
        const QSize picture = preview->pictureLabel()->pixmap().size();
        QCOMPARE(picture.width(), picture.height() * 2);
        QTRY_VERIFY(preview->panel()->width() <= window->width() * FilePreview::kWindowShare + 1);
        QVERIFY(preview->panel()->height() <= window->height() * FilePreview::kWindowShare + 1);
        QVERIFY(preview->panel()->geometry().contains(
            preview->pictureLabel()->mapTo(preview, preview->pictureLabel()->rect().bottomRight())));
    }

    // A picture larger than the window is handed to the preview no larger than the room it has: never whole, to
    // be scaled down after.
    void aLargePictureIsHeldAtTheSizeItIsShown() {
        server->setReply("GET", "/files/s1/icon.png", FakeReply::raw(png({3000, 2000}), 200, "image/png"));
        const DeliveredSizes delivered(*images, QUrl(pictureUrl()));
        auto *preview = FilePreview::show(context(), *images, "icon.png", FileType::image, pictureUrl());
        QVERIFY(preview);
        QTRY_COMPARE(preview->view(), FilePreview::View::picture);
        QLabel *picture = preview->pictureLabel();
        QTRY_VERIFY(picture->isVisible());
        QCOMPARE(picture->grab().toImage().pixelColor(picture->rect().center()), QColor(Qt::darkGreen));
        const QSizeF room = QSizeF(window->size()) * FilePreview::kWindowShare;
        const qreal dpr = preview->devicePixelRatioF();
        QCOMPARE(delivered.sizes().size(), 1);
        QVERIFY2(delivered.beyond(room, dpr).isEmpty(), qPrintable(delivered.beyond(room, dpr)));
        // Shown in its own proportions, filling the room one way.
        QVERIFY(qAbs(picture->width() * 2 - picture->height() * 3) <= 3);
        QVERIFY(picture->width() <= room.width() && picture->height() <= room.height());
    }

    // A picture smaller than the panel is drawn in the middle of the panel, not in its corner.
    void aSmallPictureSitsInTheMiddle() {
        server->setReply("GET", "/files/s1/icon.png", FakeReply::raw(png({64, 64}), 200, "image/png"));
        auto *preview = FilePreview::show(context(), *images, "icon.png", FileType::image, pictureUrl());
        QVERIFY(preview);
        QTRY_COMPARE(preview->view(), FilePreview::View::picture);
        QLabel *picture = preview->pictureLabel();
        QTRY_VERIFY(picture->isVisible());
        const QPoint centre = picture->mapTo(preview, picture->rect().center());
        QTRY_VERIFY(qAbs(centre.x() - preview->panel()->geometry().center().x()) <= 2);
    }

    void unreadablePictureShowsTheFailure_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("error status") << "/files/s1/icon.png" << true;
        QTest::newRow("not a picture") << "/files/s1/text.png" << true;
        QTest::newRow("not http") << "file:///etc/hostname" << false;
    }
    void unreadablePictureShowsTheFailure() {
        QFETCH(QString, path);
        QFETCH(bool, fetched);
        server->setReply("GET", "/files/s1/icon.png", FakeReply::raw("gone", 404));
        server->setReply("GET", "/files/s1/text.png", FakeReply::raw("just text", 200, "image/png"));
        const QString url = path.startsWith('/') ? server->origin() + path : path;
        auto *preview = FilePreview::show(context(), *images, "icon.png", FileType::image, url);
        QTRY_COMPARE(preview->view(), FilePreview::View::failed);
        auto failureShown = [preview] {
            for (auto *label : preview->findChildren<QLabel *>())
                if (label->text() == QStringLiteral("加载图片失败") && label->isVisible())
                    return true;
            return false;
        };
        QTRY_VERIFY(failureShown());
        QCOMPARE(server->requests().size() > 0, fetched);
    }

    void progressShowsTheReceivedShare_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<std::optional<qreal>>("progress");
        QTest::newRow("a quarter") << qint64(50) << qint64(200) << std::optional<qreal>(0.25);
        QTest::newRow("no size") << qint64(50) << qint64(-1) << std::optional<qreal>();
    }
    void progressShowsTheReceivedShare() {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(std::optional<qreal>, progress);
        // The picture never arrives, so the preview stays loading.
        server->setReply("GET", "/files/s1/icon.png", FakeReply::silence());
        auto *preview = FilePreview::show(context(), *images, "icon.png", FileType::image, pictureUrl());
        QTRY_COMPARE(server->requestCount("/files/s1/icon.png"), 1);
        emit images->downloadProgress(QUrl(server->origin() + "/files/other.png"), 1, 2);
        QCOMPARE(preview->progress(), std::optional<qreal>());
        emit images->downloadProgress(QUrl(pictureUrl()), received, total);
        QCOMPARE(preview->view(), FilePreview::View::loading);
        QCOMPARE(preview->progress(), progress);
    }

    // A video is never played or fetched: its address is only shown, as text.
    void videoShowsItsAddressOnly() {
        const QString url = server->origin() + "/files/s1/intro.mp4";
        auto *preview = FilePreview::show(context(), *images, "intro.mp4", FileType::video, url);
        QVERIFY(preview);
        QCOMPARE(preview->view(), FilePreview::View::video);
        QCOMPARE(preview->urlText(), url);
        QCoreApplication::processEvents();
        QCOMPARE(server->requests().size(), 0);
        QVERIFY(opened.isEmpty());
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(preview->isClosing());
    }

    void otherKindsOpenNothing() {
        QVERIFY(!FilePreview::show(context(), *images, "a.jar", FileType::jar, pictureUrl()));
        QVERIFY(!FilePreview::show(context(), *images, "a.txt", FileType::text, pictureUrl()));
        QVERIFY(OverlayDialog::openDialogs(window->overlayHost()).isEmpty());
    }
};

KIVO_TEST(TestFilePreview)
#include "test_file_preview.moc"
