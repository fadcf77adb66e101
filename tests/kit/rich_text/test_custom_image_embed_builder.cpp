#include "test_registry.h"

#include "delivered_sizes.h"
#include "fake_api_server.h"
#include "images/image_loader.h"
#include "rich_text/custom_image_embed_builder.h"
#include "utils/delta/delta_text_document.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QtMath>

using namespace kivo;
using kivo::test::DeliveredSizes;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;

namespace {
enum class Source { localFile, web, share };
} // namespace
Q_DECLARE_METATYPE(Source)

class TestCustomImageEmbedBuilder : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString picture(const QString &name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }

private slots:
    void picturesAreHeldToTheMaximumWidth_data() {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("allowLocal");
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<bool>("loads");
        QTest::newRow("wide picture") << Source::localFile << QSize(520, 300) << true << QSizeF(260, 150) << true;
        QTest::newRow("narrow picture") << Source::localFile << QSize(100, 50) << true << QSizeF(100, 50) << true;
        QTest::newRow("someone else's local file")
            << Source::localFile << QSize(100, 50) << false << QSizeF(150, 100) << false;
        QTest::newRow("wide web picture") << Source::web << QSize(520, 300) << false << QSizeF(260, 150) << true;
        QTest::newRow("narrow web picture") << Source::web << QSize(100, 50) << false << QSizeF(100, 50) << true;
        // Held no larger than it is drawn: a picture of the size of a camera's is decoded scaled down.
        QTest::newRow("large web picture") << Source::web << QSize(3000, 2000) << false << QSizeF(260, 173) << true;
        QTest::newRow("large picture of one's own")
            << Source::localFile << QSize(3000, 2000) << true << QSizeF(260, 173) << true;
        QTest::newRow("file share, even for own content")
            << Source::share << QSize(100, 50) << true << QSizeF(150, 100) << false;
    }
    void picturesAreHeldToTheMaximumWidth() {
        QFETCH(Source, source);
        QFETCH(QSize, size);
        QFETCH(bool, allowLocal);
        QFETCH(QSizeF, shown);
        QFETCH(bool, loads);
        FakeApiServer server;
        QVERIFY(server.listen());
        QString path;
        if (source == Source::localFile) {
            path = QStringLiteral("file://") + picture(QStringLiteral("p.png"), size);
        } else {
            QFile file(picture(QStringLiteral("w.png"), size));
            QVERIFY(file.open(QIODevice::ReadOnly));
            server.setReply("GET", "/img/w.png", FakeReply::raw(file.readAll(), 200, "image/png"));
            path = source == Source::web ? server.origin() + QStringLiteral("/img/w.png")
                                         : QStringLiteral("file://127.0.0.1/share/w.png");
        }
        QTextEdit view;
        view.setReadOnly(true);
        view.resize(600, 400);
        QStringList taps;
        ImageLoader images;
        const DeliveredSizes delivered(images, QUrl(path));
        auto *builder = CustomImageEmbedBuilder::install(
            &view, {260, allowLocal, [&taps](const QString &address) { taps.append(address); }, &images});
        DeltaDocument delta;
        delta.insertEmbed(QStringLiteral("image"), path);
        delta.insert(QStringLiteral("\n"));
        DeltaTextDocument::write(delta, view.document());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(builder->isLoaded(path) || builder->hasFailed(path));
        QTRY_COMPARE(builder->drawnRect(0).size(), shown);
        QCOMPARE(builder->hasFailed(path), !loads);
        const QString beyond = delivered.beyond(QSizeF(260, 16384), qGuiApp->devicePixelRatio());
        QVERIFY2(beyond.isEmpty(), qPrintable(beyond));
        if (source == Source::localFile && loads)
            QVERIFY(builder->heldPixels(path).width() <= qCeil(260 * qGuiApp->devicePixelRatio()));
        // Only web pictures go over the network.
        QCOMPARE(server.requestCount(QStringLiteral("/img/w.png")), source == Source::web ? 1 : 0);

        // A click on the picture hands its address over.
        const QPoint inside = builder->drawnRect(0).center().toPoint() -
                              QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, inside);
        QCOMPARE(taps, QStringList{path});
        // From outside the picture: a move to where the pointer already is (the last row's picture) is no move.
        QTest::mouseMove(view.viewport(), QPoint(590, 390));
        QTest::mouseMove(view.viewport(), inside);
        QTRY_COMPARE(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    }
};

KIVO_TEST(TestCustomImageEmbedBuilder)
#include "test_custom_image_embed_builder.moc"
