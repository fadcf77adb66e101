#include "test_registry.h"

#include "images/bundled_picture.h"

#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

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

    // Screens that show the same picture share one decoded copy.
    void aPixmapIsDecodedOnce() {
        const QString path = written("logo.png", "PNG");
        const QPixmap first = bundledPixmap(path);
        QCOMPARE(bundledPixmap(path).cacheKey(), first.cacheKey());
    }
};

KIVO_TEST(TestBundledPicture)
#include "test_bundled_picture.moc"
