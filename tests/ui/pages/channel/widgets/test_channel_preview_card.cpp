#include "test_registry.h"

#include "models/channel/channel_info.h"
#include "pages/channel/widgets/channel_preview_card.h"

#include <QColor>
#include <QImage>
#include <QTest>

using namespace kivo;

class TestChannelPreviewCard : public QObject {
    Q_OBJECT

private slots:
    void readsColors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<uint>("argb");
        QTest::newRow("six digits with #") << "#FF8000" << true << 0xFFFF8000u;
        QTest::newRow("six digits without #") << "3366cc" << true << 0xFF3366CCu;
        QTest::newRow("eight digits half alpha") << "#80FF0000" << true << 0x80FF0000u;
        QTest::newRow("eight digits transparent") << "00112233" << true << 0x00112233u;
        QTest::newRow("eight digits opaque") << "#FF0000FF" << true << 0xFF0000FFu;
        QTest::newRow("black") << "#000000" << true << 0xFF000000u;
        QTest::newRow("not hexadecimal") << "#GGHHII" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
        QTest::newRow("too long") << "#FF00000000" << false << 0u;
    }
    void readsColors() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(uint, argb);
        const auto color = ChannelPreviewCard::readColor(text);
        QCOMPARE(color.has_value(), readable);
        if (readable)
            QCOMPARE(color->rgba(), argb);
    }

    // A tap runs only the action given, under the hand cursor; badges become hover widgets.
    void tapActionAndBadges() {
        ChannelPreviewCard card(nullptr, 338);
        card.setCardWidth(268);
        QCOMPARE(card.sizeHint(), QSize(268, 338));
        QCOMPARE(card.cursor().shape(), Qt::ArrowCursor);
        int taps = 0;
        card.setTapAction([&taps] { ++taps; });
        QCOMPARE(card.cursor().shape(), Qt::PointingHandCursor);
        card.show();
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(taps, 1);

        ChannelPreviewCard::Content content;
        content.name = QStringLiteral("abc");
        ChannelBadge badge;
        badge.title = QStringLiteral("官方");
        content.badges = {badge, badge};
        card.setContent(content);
        QCOMPARE(card.badgeWidgets().size(), 2);
        QWidget *first = card.badgeWidgets().first();
        card.setContent(content);
        QCOMPARE(card.badgeWidgets().first(), first); // unchanged badges keep their widgets
        content.badges.clear();
        card.setContent(content);
        QVERIFY(card.badgeWidgets().isEmpty());
    }

    // Without a cover the packaged picture fills the top; a cover that cannot be loaded leaves it empty.
    void coverFallsBackToThePackagedPicture_data() {
        QTest::addColumn<QString>("cover");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("no cover") << "" << true;
        QTest::newRow("cover not loaded") << "http://127.0.0.1:9/cover.png" << false;
    }
    void coverFallsBackToThePackagedPicture() {
        QFETCH(QString, cover);
        QFETCH(bool, drawn);
        QVERIFY(!QImage(QStringLiteral(":/assets/images/channel/channel_preview_background.png")).isNull());
        ChannelPreviewCard card(nullptr, 338);
        card.setCardWidth(268);
        ChannelPreviewCard::Content content;
        content.name = QStringLiteral("abc");
        content.cover = cover;
        card.setContent(content);
        card.resize(268, 338);
        QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // no window background
        // Above the icon ring, in the middle of the cover.
        QCOMPARE(qAlpha(image.pixel(200, 20)) == 255, drawn);
    }
};

KIVO_TEST(TestChannelPreviewCard)
#include "test_channel_preview_card.moc"
