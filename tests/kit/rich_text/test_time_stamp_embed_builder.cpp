#include "test_registry.h"

#include "rich_text/custom_image_embed_builder.h"
#include "rich_text/time_stamp_embed_builder.h"
#include "utils/delta/delta_document.h"
#include "utils/delta/delta_text_document.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonValue>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

using namespace kivo;

class TestTimeStampEmbedBuilder : public QObject {
    Q_OBJECT

    static QFont font() {
        QFont f;
        f.setPixelSize(14);
        return f;
    }

    // A read-only view over "at <embed> go\n", drawn by the message view's embed handler.
    static std::unique_ptr<QTextEdit> view(const QJsonValue &value) {
        auto edit = std::make_unique<QTextEdit>();
        edit->setReadOnly(true);
        edit->resize(600, 200);
        edit->document()->setDefaultFont(font());
        edit->document()->setDocumentMargin(0);
        CustomImageEmbedBuilder::install(edit.get(), {});
        DeltaDocument delta;
        delta.insert(QStringLiteral("at "));
        delta.insertEmbed(QStringLiteral("timeStamp"), value);
        delta.insert(QStringLiteral(" go\n"));
        DeltaTextDocument::write(delta, edit->document());
        return edit;
    }

private slots:
    void drawsAClockAndItsTextInTheLine_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("time") << QJsonValue(QStringLiteral("12:30")) << QStringLiteral("12:30");
        QTest::newRow("longer text") << QJsonValue(QStringLiteral("2024-06-01 20:00 开黑"))
                                     << QStringLiteral("2024-06-01 20:00 开黑");
        QTest::newRow("empty text: the clock alone") << QJsonValue(QString()) << QString();
        QTest::newRow("not text: the clock alone") << QJsonValue(42) << QString();
    }
    void drawsAClockAndItsTextInTheLine() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, text);
        const auto edit = view(value);
        edit->show();
        QTextDocument *document = edit->document();
        const QFontMetricsF metrics(font());

        // As wide as the clock, a gap and the text; it keeps the line one text line tall.
        QTextCharFormat embed;
        for (auto it = document->begin().begin(); !it.atEnd(); ++it) {
            if (DeltaTextDocument::isEmbed(it.fragment().charFormat()))
                embed = it.fragment().charFormat();
        }
        QCOMPARE(TimeStampEmbedBuilder::text(embed), text);
        const qreal width =
            metrics.ascent() + (text.isEmpty() ? 0 : TimeStampEmbedBuilder::kGap + metrics.horizontalAdvance(text));
        QCOMPARE(TimeStampEmbedBuilder::intrinsicSize(font(), embed), QSizeF(width, metrics.ascent()));
        QTextDocument plain;
        plain.setDefaultFont(font());
        plain.setDocumentMargin(0);
        plain.setPlainText(QStringLiteral("at go"));
        QCOMPARE(document->begin().layout()->lineCount(), 1);
        QCOMPARE(document->documentLayout()->blockBoundingRect(document->begin()).height(),
                 plain.documentLayout()->blockBoundingRect(plain.begin()).height());

        // Drawn: ink where the clock stands, none of the placeholder box's size.
        QImage image(edit->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        document->drawContents(&painter);
        painter.end();
        const qreal left = metrics.horizontalAdvance(QStringLiteral("at "));
        bool inked = false;
        for (int x = qFloor(left); x < qCeil(left + metrics.ascent()) && !inked; ++x) {
            for (int y = 0; y < qCeil(metrics.height()) && !inked; ++y)
                inked = qAlpha(image.pixel(x, y)) > 0;
        }
        QVERIFY(inked);
        QCOMPARE(qAlpha(image.pixel(qCeil(left + width) + 2, qCeil(metrics.height()) + 20)), 0);
    }
};

KIVO_TEST(TestTimeStampEmbedBuilder)
#include "test_time_stamp_embed_builder.moc"
