#include "test_registry.h"

#include "endless_body_server.h"
#include "fake_api_server.h"
#include "images/image_loader.h"
#include "kit/images/hostile_pictures.h"
#include "test_helpers.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

using namespace kivo;
using kivo::test::EndlessBodyServer;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;
using kivo::test::pngBytes;

Q_DECLARE_METATYPE(kivo::test::EndlessBodyServer::Body)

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
        QObject alive; // the connection ends before what it captures
        connect(loader.get(), &ImageLoader::downloadProgress, &alive,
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

    // A bitmap whose decoded pixels the cache cannot hold (over 64 MiB, under what Qt decodes) is downloaded once:
    // each view gets it at its own size, a view of a size shown before without decoding it again, and its own size
    // is still there for whoever asks.
    void aBitmapTooLargeToKeepDecodedIsDownloadedOnce() {
        QImage halves(4200, 4200, QImage::Format_RGB32);
        halves.fill(Qt::red);
        QPainter(&halves).fillRect(2100, 0, 2100, 4200, Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(halves.save(&buffer, "PNG", 10));
        server->setReply("GET", "/img/huge.png", FakeReply::raw(png, 200, "image/png"));
        for (int ask = 0; ask < 3; ++ask) {
            const QImage shown = test::await(loader->loadShown(at("/img/huge.png"), QSize(120, 120)));
            QCOMPARE(shown.size(), QSize(120, 120));
            QCOMPARE(shown.pixelColor(10, 60), QColor(Qt::red));
            QCOMPARE(shown.pixelColor(110, 60), QColor(Qt::blue));
        }
        const QImage strip = test::await(loader->loadShown(at("/img/huge.png"), QSize(60, 10)));
        QCOMPARE(strip.size(), QSize(60, 10));
        QCOMPARE(strip.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(test::await(loader->load(at("/img/huge.png"))).size(), QSize(4200, 4200));
        QCOMPARE(server->requestCount("/img/huge.png"), 1);
    }

    // Whoever asks the cache gets what is there without waiting for a drawing: an SVG document claiming 40000 ×
    // 40000 that was drawn at one size is not drawn at another on the asking thread.
    void theCacheDrawsNothingForItsCaller() {
        const QByteArray huge = "<svg xmlns='http://www.w3.org/2000/svg' width='40000' height='40000' "
                                "viewBox='0 0 4 4'><rect width='4' height='4' fill='#ff0000'/></svg>";
        server->setReply("GET", "/img/huge.svg", FakeReply::raw(huge, 200, "image/svg+xml"));
        QCOMPARE(test::await(loader->load(at("/img/huge.svg"), QSize(56, 56))).size(), QSize(56, 56));
        QCOMPARE(loader->cached(at("/img/huge.svg"), QSize(56, 56)).value_or(QImage()).size(), QSize(56, 56));
        QVERIFY(!loader->cached(at("/img/huge.svg"), QSize(300, 300)));
        QVERIFY(!loader->cached(at("/img/huge.svg")));
        QCOMPARE(test::await(loader->load(at("/img/huge.svg"), QSize(300, 300))).size(), QSize(300, 300));
        QCOMPARE(loader->cached(at("/img/huge.svg"), QSize(300, 300)).value_or(QImage()).size(), QSize(300, 300));
        QCOMPARE(server->requestCount("/img/huge.svg"), 1);
    }

    // Pictures are decoded and drawn in the loader's own threads, never in the application's shared pool, whose
    // threads Qt's painting on the UI thread waits for: with every shared thread taken, a picture still arrives.
    void picturesLeaveTheSharedPoolToPainting_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("svg") << "/img/pool.svg" << kSvg;
        QTest::newRow("bitmap") << "/img/pool.png" << pngBytes({30, 30}, Qt::green);
    }
    void picturesLeaveTheSharedPoolToPainting() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        server->setReply("GET", path, FakeReply::raw(body, 200, "application/octet-stream"));
        QThreadPool *shared = QThreadPool::globalInstance();
        const int threads = shared->maxThreadCount();
        auto held = std::make_shared<QSemaphore>();
        for (int i = 0; i < threads; ++i)
            shared->start([held] { held->acquire(); });
        const auto freeShared = qScopeGuard([&] {
            held->release(threads);
            shared->waitForDone();
        });
        QObject alive;
        QImage shown;
        loader->fetchShown(at(path), QSize(20, 20), &alive, [&shown](const QImage &image) { shown = image; });
        QTRY_VERIFY(!shown.isNull());
        QCOMPARE(shown.size(), QSize(20, 20));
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

    // Hostile pictures asked for at the size a view shows them: each is a null image or exactly that size, and the
    // loader draws nothing larger for it.
    void hostilePicturesAreDrawnAtTheShownSize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shows");
        for (const test::HostilePicture &picture : test::hostilePictures())
            QTest::newRow(picture.name) << picture.path << picture.body << picture.shows;
    }
    void hostilePicturesAreDrawnAtTheShownSize() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, shows);
        server->setReply("GET", path, FakeReply::raw(body, 200, "application/octet-stream"));
        QList<QSize> delivered;
        QObject alive; // the connection ends before what it captures
        connect(loader.get(), &ImageLoader::delivered, &alive, [&](const QUrl &, QSize size) { delivered << size; });
        const QSize box(56, 48);
        const QImage image = test::await(loader->loadShown(at(path), box));
        QCOMPARE(!image.isNull(), shows);
        if (shows)
            QCOMPARE(image.size(), box);
        for (const QSize size : delivered)
            QVERIFY2(size.width() <= box.width() && size.height() <= box.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        // Asked again: the same picture, without asking the server again (a failure is remembered too).
        QCOMPARE(test::await(loader->loadShown(at(path), box)).size(), image.size());
        // Within the box instead: no larger than it either way.
        const QImage within = test::await(loader->loadWithin(at(path), box));
        QCOMPARE(!within.isNull(), shows);
        QVERIFY(within.width() <= box.width() && within.height() <= box.height());
        QCOMPARE(server->requestCount(path), 1);
    }

    // A picture asked within a box comes whole in its own proportions: at its own size when it fits, else scaled
    // down to fit, whether it was kept decoded, kept as its bytes or drawn.
    void picturesWithinABoxKeepTheirProportions_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small bitmap") << pngBytes({30, 20}, Qt::red) << QSize(100, 100) << QSize(30, 20);
        QTest::newRow("wide bitmap") << pngBytes({600, 300}, Qt::red) << QSize(100, 100) << QSize(100, 50);
        QTest::newRow("tall bitmap") << pngBytes({300, 600}, Qt::red) << QSize(100, 100) << QSize(50, 100);
        QTest::newRow("bitmap kept as bytes") << pngBytes({5000, 4000}, Qt::red) << QSize(250, 250) << QSize(250, 200);
        QTest::newRow("small svg") << kSvg << QSize(100, 100) << QSize(10, 10);
        QTest::newRow("large svg") << QByteArray(
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='60000' height='30000' "
                                          "viewBox='0 0 10 5'><rect width='10' height='5' fill='#ff0000'/></svg>")
                                   << QSize(100, 100) << QSize(100, 50);
    }
    void picturesWithinABoxKeepTheirProportions() {
        QFETCH(QByteArray, body);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        server->setReply("GET", "/img/within", FakeReply::raw(body, 200, "application/octet-stream"));
        const QImage image = test::await(loader->loadWithin(at("/img/within"), box));
        QCOMPARE(image.size(), expected);
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
        QVERIFY(test::await(loader->loadWithin(at("/img/within"), QSize())).isNull());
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

    // A body that never ends, however its headers put it, ends the load as a failure once it passes the bound or
    // the time a picture may take; what the client read stays near the bound. The address is then not asked again
    // until the back-off has passed, and views asking for it meanwhile share the one request.
    void endlessBodiesFailWithinTheirBounds_data() {
        QTest::addColumn<EndlessBodyServer::Body>("body");
        QTest::addColumn<QByteArray>("declared");
        QTest::newRow("chunked") << EndlessBodyServer::Body::Chunked << QByteArray();
        QTest::newRow("until close") << EndlessBodyServer::Body::UntilClose << QByteArray();
        QTest::newRow("length too small") << EndlessBodyServer::Body::LyingLength << QByteArray("1000");
        QTest::newRow("length too large") << EndlessBodyServer::Body::LyingLength << QByteArray("99999999999999999999");
        QTest::newRow("negative length") << EndlessBodyServer::Body::LyingLength << QByteArray("-5");
        QTest::newRow("trickle") << EndlessBodyServer::Body::Trickle << QByteArray();
    }
    void endlessBodiesFailWithinTheirBounds() {
        QFETCH(EndlessBodyServer::Body, body);
        QFETCH(QByteArray, declared);
        EndlessBodyServer endless(body);
        endless.declaredLength = declared;
        QVERIFY(endless.listen());
        constexpr qint64 kBound = 1024 * 1024;
        // What the sockets between the two ends may hold besides what the client took.
        constexpr qint64 kSocketSlack = 24 * 1024 * 1024;
        loader->setMaxBytes(kBound);
        loader->setTotalTimeoutMs(300);
        qint64 now = 1000;
        loader->setClock([&now] { return now; });
        const QUrl url(endless.origin() + "/u/endless.png");

        // Three views at once: one request.
        QObject context;
        QList<QImage> got;
        for (int i = 0; i < 3; ++i)
            loader->fetch(url, QSize(56, 56), &context, [&](const QImage &image) { got << image; });
        QTRY_COMPARE(got.size(), 3);
        for (const QImage &image : got)
            QVERIFY(image.isNull());
        QCOMPARE(endless.requests(), 1);
        QVERIFY2(endless.bytesSent() < kBound + kSocketSlack, QByteArray::number(endless.bytesSent()));
        QTRY_COMPARE(endless.openConnections(), 0); // the client hung up

        // Within the back-off the failure is remembered: no new request (one would have ended only after the
        // server saw it).
        now += ImageLoader::kDefaultFailureBackoffMs - 1;
        QVERIFY(test::await(loader->load(url)).isNull());
        QCOMPARE(endless.requests(), 1);
        // After it, the address is asked again.
        now += 2;
        QVERIFY(test::await(loader->load(url)).isNull());
        QCOMPARE(endless.requests(), 2);
    }

    // A picture far larger than what Qt buffers arrives whole: the body is taken as it comes.
    void aLargePictureArrivesWhole() {
        QImage noise(1200, 900, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, "PNG");
        QVERIFY(png.size() > 2 * 1024 * 1024);
        server->setReply("GET", "/img/noise.png", FakeReply::raw(png, 200, "image/png"));
        const QImage image = test::await(loader->load(at("/img/noise.png")));
        QCOMPARE(image.size(), noise.size());
        QCOMPARE(image.pixel(1199, 899), noise.pixel(1199, 899));
    }

    // A failed address is remembered on its own, and only for the back-off.
    void aFailureIsRememberedForItsAddressOnly() {
        qint64 now = 0;
        loader->setClock([&now] { return now; });
        server->setReply("GET", "/img/gone.png", FakeReply::raw("", 404));
        server->setReply("GET", "/img/here.png", FakeReply::raw(pngBytes({3, 3}, Qt::red), 200, "image/png"));
        QVERIFY(test::await(loader->load(at("/img/gone.png"))).isNull());
        QCOMPARE(test::await(loader->load(at("/img/here.png"))).size(), QSize(3, 3));
        QVERIFY(test::await(loader->load(at("/img/gone.png"))).isNull());
        QCOMPARE(server->requestCount("/img/gone.png"), 1);
        server->setReply("GET", "/img/gone.png", FakeReply::raw(pngBytes({5, 5}, Qt::red), 200, "image/png"));
        now += ImageLoader::kDefaultFailureBackoffMs;
        QCOMPARE(test::await(loader->load(at("/img/gone.png"))).size(), QSize(5, 5));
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
