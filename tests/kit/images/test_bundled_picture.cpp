#include "test_registry.h"

#include "images/bundled_picture.h"
#include "images/decoded_picture.h"

#include <QImage>
#include <QImageReader>
#include <QPixmapCache>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace kivo;

class TestBundledPicture : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A 12 x 8 picture of one colour, saved under `name` in the format its suffix names.
    QString written(const QString &name, const char *format) {
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        const QString path = dir.filePath(name);
        if (!picture.save(path, format))
            return {};
        return path;
    }

private slots:
    void cleanup() { QPixmapCache::clear(); }

    void readsByTheSuffix_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "logo.png" << QByteArray("PNG");
        QTest::newRow("jpeg") << "hero.jpg" << QByteArray("JPG");
        QTest::newRow("capital suffix") << "tile.PNG" << QByteArray("PNG");
    }
    void readsByTheSuffix() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const QString path = written(name, format.constData());
        QVERIFY(!path.isEmpty());
        const QImage picture = readBundledPicture(path);
        QCOMPARE(picture.size(), QSize(12, 8));
        // JPEG is lossy: near the colour is enough.
        QVERIFY(qAbs(picture.pixelColor(6, 4).red() - 200) < 8);
        QCOMPARE(bundledPixmap(path).size(), QSize(12, 8));
    }

    void aMissingPictureIsNull() {
        QVERIFY(readBundledPicture(dir.filePath("missing.png")).isNull());
        QVERIFY(bundledPixmap(dir.filePath("missing.png")).isNull());
    }

    // The first screens' pictures come decoded from the build, pixel for pixel what decoding the PNG gives.
    void theFirstScreensPicturesComeDecoded_data() {
        QTest::addColumn<QString>("path");
        for (const char *path :
             {":/assets/images/app/app_logo.png", ":/assets/images/login/phone.png",
              ":/assets/images/login/password.png", ":/assets/images/login/wechat.png", ":/assets/images/login/qq.png"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void theFirstScreensPicturesComeDecoded() {
        QFETCH(QString, path);
        const QResource decoded(QStringLiteral(":/decoded/") + path.mid(2));
        QVERIFY(decoded.isValid());
        QCOMPARE(decoded.compressionAlgorithm(), QResource::NoCompression);
        const QImage fromPng = QImageReader(path).read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!fromPng.isNull());
        const QImage picture = readBundledPicture(path);
        QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(picture, fromPng);
    }

    // Bytes that are not a decoded picture give nothing, whatever their header claims.
    void decodedBytesAreChecked_data() {
        QImage small(3, 2, QImage::Format_ARGB32);
        small.fill(QColor(10, 20, 30, 128));
        const QByteArray good = encodeDecodedPicture(small);
        const auto withSides = [&good](quint32 width, quint32 height) {
            QByteArray bytes = good;
            qToLittleEndian(width, bytes.data() + 4);
            qToLittleEndian(height, bytes.data() + 8);
            return bytes;
        };
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("expected"); // null: refused
        QTest::newRow("good") << good << small.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("empty") << QByteArray() << QImage();
        QTest::newRow("header cut") << good.left(11) << QImage();
        QTest::newRow("other mark") << QByteArray(good).replace(0, 4, "KVP2") << QImage();
        QTest::newRow("a pixel short") << good.chopped(4) << QImage();
        QTest::newRow("a byte more") << good + 'x' << QImage();
        QTest::newRow("no width") << withSides(0, 2) << QImage();
        QTest::newRow("sides beyond the bytes") << withSides(3, 3) << QImage();
        // Sizes whose product wraps in 32 bits must not pass for the bytes at hand.
        QTest::newRow("huge sides") << withSides(0x80000000u, 0x80000000u) << QImage();
        QTest::newRow("largest side") << withSides(16385, 1) << QImage();
    }
    void decodedBytesAreChecked() {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, expected);
        QCOMPARE(decodedPicture(bytes), expected);
    }

    // Screens that show the same picture share one decoded copy.
    void aPixmapIsDecodedOnce() {
        const QString path = written("logo.png", "PNG");
        const QPixmap first = bundledPixmap(path);
        QCOMPARE(bundledPixmap(path).cacheKey(), first.cacheKey());
    }
};

KIVO_TEST(TestBundledPicture)
#include "test_bundled_picture.moc"
