#include "test_registry.h"

#include "custom/image_embed/custom_image_embed_builder.h"
#include "utils/delta/delta_text_document.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace kivo;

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
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("allowLocal");
        QTest::addColumn<QSizeF>("shown");
        QTest::newRow("wide picture") << QSize(520, 300) << true << QSizeF(260, 150);
        QTest::newRow("narrow picture") << QSize(100, 50) << true << QSizeF(100, 50);
        QTest::newRow("someone else's local file") << QSize(100, 50) << false << QSizeF(150, 100);
    }
    void picturesAreHeldToTheMaximumWidth() {
        QFETCH(QSize, size);
        QFETCH(bool, allowLocal);
        QFETCH(QSizeF, shown);
        const QString path = QStringLiteral("file://") + picture(QStringLiteral("p.png"), size);
        QTextEdit view;
        view.setReadOnly(true);
        view.resize(600, 400);
        QStringList taps;
        auto *builder = CustomImageEmbedBuilder::install(
            &view, {260, allowLocal, [&taps](const QString &address) { taps.append(address); }});
        DeltaDocument delta;
        delta.insertEmbed(QStringLiteral("image"), path);
        delta.insert(QStringLiteral("\n"));
        DeltaTextDocument::write(delta, view.document());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(builder->isLoaded(path) || builder->hasFailed(path));
        QTRY_COMPARE(builder->drawnRect(0).size(), shown);
        QCOMPARE(builder->hasFailed(path), !allowLocal);

        // A click on the picture hands its address over.
        const QPoint inside = builder->drawnRect(0).center().toPoint() -
                              QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, inside);
        QCOMPARE(taps, QStringList{path});
        QTest::mouseMove(view.viewport(), inside);
        QTRY_COMPARE(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    }
};

KIVO_TEST(TestCustomImageEmbedBuilder)
#include "test_custom_image_embed_builder.moc"
