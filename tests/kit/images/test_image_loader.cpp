#include "test_registry.h"

#include "fake_api_server.h"
#include "images/image_loader.h"
#include "test_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace kivo;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;
using kivo::test::pngBytes;

namespace {
const QByteArray kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
                        "<rect width='10' height='10' fill='#ff0000'/></svg>";
} // namespace

class TestImageLoader : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ImageLoader> loader;

    QUrl at(const QString &path) const { return QUrl(server->origin() + path); }

private slots:
    void init() {
        server = std::make_unique<FakeApiServer>();
        QVERIFY(server->listen());
        loader = std::make_unique<ImageLoader>();
    }
    void cleanup() {
        loader.reset();
        server.reset();
    }

    void loadsABitmapOnceAndServesItFromTheCache() {
        server->setReply("GET", "/img/a.png", FakeReply::raw(pngBytes({30, 20}, Qt::blue), 200, "image/png"));
        const QImage first = test::await(loader->load(at("/img/a.png")));
        QCOMPARE(first.size(), QSize(30, 20));
        QCOMPARE(first.pixelColor(5, 5), QColor(Qt::blue));
        QVERIFY(loader->cached(at("/img/a.png")).has_value());
        const QImage second = test::await(loader->load(at("/img/a.png")));
        QCOMPARE(second.size(), QSize(30, 20));
        QCOMPARE(server->requestCount("/img/a.png"), 1);
    }

    // A download reports its progress under the address it was asked for, ending at the whole size.
    void reportsTheDownloadsProgress() {
        const QByteArray bytes = pngBytes({40, 40}, Qt::green);
        server->setReply("GET", "/img/p.png", FakeReply::raw(bytes, 200, "image/png"));
        QList<std::pair<qint64, qint64>> seen;
        connect(loader.get(), &ImageLoader::downloadProgress, this,
                [&](const QUrl &url, qint64 received, qint64 total) {
                    if (url == at("/img/p.png"))
                        seen.append({received, total});
                });
        QVERIFY(!test::await(loader->load(at("/img/p.png"))).isNull());
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));
    }

    void simultaneousRequestsShareOneDownload() {
        server->setReply("GET", "/img/b.png",
                         FakeReply::raw(pngBytes({8, 8}, Qt::green), 200, "image/png").withDelay(50));
        auto one = loader->load(at("/img/b.png"));
        auto two = loader->load(at("/img/b.png"));
        QCOMPARE(test::await(std::move(one)).size(), QSize(8, 8));
        QCOMPARE(test::await(std::move(two)).size(), QSize(8, 8));
        QCOMPARE(server->requestCount("/img/b.png"), 1);
    }

    void simultaneousFetchesEachGetThePicture() {
        server->setReply("GET", "/img/e.png",
                         FakeReply::raw(pngBytes({4, 4}, Qt::blue), 200, "image/png").withDelay(50));
        QObject context;
        QList<QSize> sizes;
        for (int i = 0; i < 3; ++i)
            loader->fetch(at("/img/e.png"), {}, &context, [&](const QImage &image) { sizes << image.size(); });
        QTRY_COMPARE(sizes, QList<QSize>(3, QSize(4, 4)));
        QCOMPARE(server->requestCount("/img/e.png"), 1);
    }

    void rendersSvgAtTheAskedSize_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("by suffix") << "/img/c.SVG";
        QTest::newRow("by content") << "/img/c";
    }
    void rendersSvgAtTheAskedSize() {
        QFETCH(QString, path);
        server->setReply("GET", path, FakeReply::raw(kSvg, 200, "image/svg+xml"));
        const QImage image = test::await(loader->load(at(path), QSize(40, 40)));
        QCOMPARE(image.size(), QSize(40, 40));
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
        // One download, rendered again at another size.
        QCOMPARE(test::await(loader->load(at(path), QSize(16, 16))).size(), QSize(16, 16));
        QCOMPARE(server->requestCount(path), 1);
    }

    // A document claims its own size; one of a few bytes claiming gigapixels is drawn no larger than Qt decodes a
    // bitmap, in its own proportions. A size a view asks for is drawn as asked.
    void boundsTheOwnSizeOfAnSvg_data() {
        QTest::addColumn<QSize>("claimed");
        QTest::newRow("square") << QSize(6000, 6000);
        QTest::newRow("wide") << QSize(200000, 200);
        QTest::newRow("huge") << QSize(1000000, 1000000);
    }
    void boundsTheOwnSizeOfAnSvg() {
        QFETCH(QSize, claimed);
        const QByteArray svg =
            QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 10 10' "
                           "preserveAspectRatio='none'><rect width='10' height='10' fill='#ff0000'/></svg>")
                .arg(claimed.width())
                .arg(claimed.height())
                .toUtf8();
        server->setReply("GET", "/img/big.svg", FakeReply::raw(svg, 200, "image/svg+xml"));
        const QImage image = test::await(loader->load(at("/img/big.svg")));
        QVERIFY(!image.isNull());
        QVERIFY(image.sizeInBytes() <= qint64(QImageReader::allocationLimit()) * 1024 * 1024);
        QVERIFY(qAbs(double(image.width()) / image.height() - double(claimed.width()) / claimed.height()) <
                0.01 * claimed.width() / claimed.height());
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
        QCOMPARE(test::await(loader->load(at("/img/big.svg"), QSize(30, 20))).size(), QSize(30, 20));
    }

    void refusesAddressesThatAreNotHttp_data() {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("local file") << QUrl("file:///etc/hostname");
        QTest::newRow("ftp") << QUrl("ftp://127.0.0.1/a.png");
        QTest::newRow("unc") << QUrl("file://127.0.0.1/share/a.png");
        QTest::newRow("data") << QUrl("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("empty") << QUrl();
        QTest::newRow("relative") << QUrl("a.png");
    }
    void refusesAddressesThatAreNotHttp() {
        QFETCH(QUrl, url);
        QVERIFY(test::await(loader->load(url)).isNull());
        QVERIFY(server->requests().isEmpty());
    }

    void localFilesOnlyThroughTheirOwnCallAndNeverUnc() {
        QVERIFY(test::await(loader->loadLocalFile(QStringLiteral("\\\\127.0.0.1\\share\\a.png"))).isNull());
        QVERIFY(test::await(loader->loadLocalFile(QStringLiteral("//127.0.0.1/share/a.png"))).isNull());
        QTemporaryDir dir;
        const QString path = dir.filePath("own.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngBytes({4, 6}, Qt::yellow));
        file.close();
        QCOMPARE(test::await(loader->loadLocalFile(path)).size(), QSize(4, 6));
    }

    void failuresGiveANullImage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << pngBytes({4, 4}, Qt::red);
        QTest::newRow("not a picture") << 200 << QByteArray("hello");
        QTest::newRow("broken svg") << 200 << QByteArray("<svg><rect");
    }
    void failuresGiveANullImage() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        server->setReply("GET", "/img/x.svg", FakeReply::raw(body, status, "image/png"));
        QVERIFY(test::await(loader->load(at("/img/x.svg"))).isNull());
        QVERIFY(!loader->cached(at("/img/x.svg")));
    }

    void stalledAndOversizedDownloadsEnd() {
        loader->setTransferTimeoutMs(200);
        server->setReply("GET", "/img/slow.png", FakeReply::silence());
        QVERIFY(test::await(loader->load(at("/img/slow.png"))).isNull());

        loader->setMaxBytes(100);
        server->setReply("GET", "/img/big.png", FakeReply::raw(QByteArray(5000, 'x'), 200, "image/png"));
        QVERIFY(test::await(loader->load(at("/img/big.png"))).isNull());
    }

    void fetchSkipsAContextThatIsGone() {
        server->setReply("GET", "/img/d.png",
                         FakeReply::raw(pngBytes({2, 2}, Qt::red), 200, "image/png").withDelay(30));
        int calls = 0;
        auto context = std::make_unique<QObject>();
        loader->fetch(at("/img/d.png"), {}, context.get(), [&](const QImage &) { ++calls; });
        context.reset();
        QObject alive;
        QImage got;
        loader->fetch(at("/img/d.png"), {}, &alive, [&](const QImage &image) { got = image; });
        QTRY_VERIFY(!got.isNull());
        QCOMPARE(calls, 0);

        // From the cache the callbacks run at once, each with the picture.
        QList<QSize> sizes;
        for (int i = 0; i < 3; ++i)
            loader->fetch(at("/img/d.png"), {}, &alive, [&](const QImage &image) { sizes << image.size(); });
        QCOMPARE(sizes, QList<QSize>(3, QSize(2, 2)));
    }
};

KIVO_TEST(TestImageLoader)
#include "test_image_loader.moc"
