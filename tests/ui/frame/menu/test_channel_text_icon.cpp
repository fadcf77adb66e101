#include "fake_api_server.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "images/image_loader.h"
#include "pages/channel/widgets/channel_text_icon.h"
#include "theme/theme_helper.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestChannelTextIcon : public QObject {
    Q_OBJECT

    FakeApiServer server;
    ImageLoader images;

private slots:
    void initTestCase() { QVERIFY(server.listen()); }

    void letterIsOneWholeCharacter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("empty") << QString() << QStringLiteral("#");
        QTest::newRow("latin") << QStringLiteral("abc") << QStringLiteral("a");
        QTest::newRow("chinese") << QStringLiteral("柯沃服") << QStringLiteral("柯");
        QTest::newRow("emoji") << QStringLiteral("😀服务器") << QStringLiteral("😀");
        QTest::newRow("emoji with skin tone") << QStringLiteral("👍🏽ok") << QStringLiteral("👍🏽");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301cole") << QStringLiteral("e\u0301");
    }
    void letterIsOneWholeCharacter() {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        ChannelTextIcon icon(name, 48, images);
        QCOMPARE(icon.letter(), letter);
        QCOMPARE(icon.size(), QSize(48, 48));
    }

    void letterTileHasRoundCornersOnTheBackground() {
        ChannelTextIcon icon(QStringLiteral("柯"), 48, images, QString());
        const QImage shot = icon.grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        QCOMPARE(shot.pixelColor(QPoint(24, 4) * dpr).rgb(), ThemeHelper::backgroundColor().rgb());
        QCOMPARE(shot.pixelColor(QPoint(0, 0)).alpha(), 0); // cut by the corner
        QVERIFY(!icon.showsPicture());
    }

    void pictureShowsAndAFailedPictureKeepsTheLetter_data() {
        QTest::addColumn<bool>("served");
        QTest::newRow("loads") << true;
        QTest::newRow("fails") << false;
    }
    void pictureShowsAndAFailedPictureKeepsTheLetter() {
        QFETCH(bool, served);
        const QString path = served ? QStringLiteral("/pic/ok.png") : QStringLiteral("/pic/missing.png");
        server.setReply("GET", "/pic/ok.png", FakeReply::raw(pngBytes({8, 8}, Qt::red), 200, "image/png"));
        server.setReply("GET", "/pic/missing.png", FakeReply::raw("gone", 404));
        ChannelTextIcon icon(QStringLiteral("服"), 48, images, server.origin() + path);
        icon.show();
        QTRY_COMPARE(server.requestCount(path), 1);
        if (served) {
            QTRY_VERIFY(icon.showsPicture());
            const QImage shot = icon.grab().toImage();
            QCOMPARE(shot.pixelColor(QPoint(24, 24) * shot.devicePixelRatio()).rgb(), QColor(Qt::red).rgb());
        } else {
            // Once the loader has given up on the address, the icon still shows its letter.
            QVERIFY(await(images.load(QUrl(server.origin() + path))).isNull());
            QCoreApplication::processEvents();
            QVERIFY(!icon.showsPicture());
            QCOMPARE(icon.letter(), QStringLiteral("服"));
        }
    }
};

KIVO_TEST(TestChannelTextIcon)
#include "test_channel_text_icon.moc"
