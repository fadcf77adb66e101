#include "test_registry.h"

#include "kit/kit_fixture.h"

#include "frame/menu/menu_item.h"
#include "theme/theme_helper.h"
#include "tooltips/custom_tooltip.h"

#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestMenuItem : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    MenuItem *makeItem() {
        auto *item = new MenuItem(QStringLiteral("私信"), kit->window.get());
        item->setIcon(QStringLiteral("message"));
        item->move(0, 100);
        item->show();
        return item;
    }

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    void cellHasTheMenuGeometry() {
        MenuItem *item = makeItem();
        QCOMPARE(item->size(), QSize(72, 56));
        QCOMPARE(MenuItem::boxRect(), QRect(12, 4, 48, 48));
        QCOMPARE(item->tooltip()->message(), QStringLiteral("私信"));
        QVERIFY(!item->tooltip()->preferBelow());
        QCOMPARE(item->tooltip()->verticalOffset(), 24);
    }

    void badgeShowsTheCount_data() {
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<int>() << QString();
        QTest::newRow("zero") << std::optional<int>(0) << QString();
        QTest::newRow("negative") << std::optional<int>(-3) << QString();
        QTest::newRow("one") << std::optional<int>(1) << QStringLiteral("1");
        QTest::newRow("99") << std::optional<int>(99) << QStringLiteral("99");
        QTest::newRow("100") << std::optional<int>(100) << QStringLiteral("99+");
    }
    void badgeShowsTheCount() {
        QFETCH(std::optional<int>, count);
        QFETCH(QString, text);
        MenuItem *item = makeItem();
        item->setBadgeCount(count);
        QCOMPARE(item->badgeText(), text);
        QCOMPARE(item->badge()->isVisible(), !text.isEmpty());
        if (!text.isEmpty()) {
            // At the box's top right corner, at least 16 × 16.
            const QRect badge = item->badge()->geometry();
            QCOMPARE(badge.right(), MenuItem::boxRect().right());
            QCOMPARE(badge.top(), MenuItem::boxRect().top());
            QVERIFY(badge.width() >= 16 && badge.height() == 16);
        }
    }

    void hoverGrowsTheIconAndPressDimsIt() {
        MenuItem *item = makeItem();
        QTest::mouseMove(item, QPoint(36, 28));
        QTRY_VERIFY(item->isHovered());
        QTRY_COMPARE(item->iconScale(), MenuItem::kHoverScale);
        QTest::mousePress(item, Qt::LeftButton, {}, QPoint(36, 28));
        QVERIFY(item->isPressed());
        QVERIFY(qAbs(item->iconColor().alpha() - ThemeHelper::iconColor().alpha() / 2) <= 1); // 50 % while pressed
        QTest::mouseRelease(item, Qt::LeftButton, {}, QPoint(36, 28));
        QVERIFY(!item->isPressed());
        QTest::mouseMove(item, QPoint(40, 30));
        QTest::mouseMove(kit->window.get(), QPoint(600, 600));
        QTRY_VERIFY(!item->isHovered());
        QTRY_COMPARE(item->iconScale(), 1.0);
    }

    void leavingClearsHoverAndPress() {
        MenuItem *item = makeItem();
        QTest::mouseMove(item, QPoint(36, 28));
        QTRY_VERIFY(item->isHovered());
        QTest::mousePress(item, Qt::LeftButton, {}, QPoint(36, 28));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(item, &leave);
        QVERIFY(!item->isHovered());
        QVERIFY(!item->isPressed());
    }

    void tapRunsOnceAndOnlyWhenReleasedInside() {
        MenuItem *item = makeItem();
        int taps = 0;
        item->setOnTap([&] { ++taps; });
        QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(36, 28));
        QCOMPARE(taps, 1);
        QTest::mousePress(item, Qt::LeftButton, {}, QPoint(36, 28));
        QTest::mouseRelease(item, Qt::LeftButton, {}, QPoint(200, 28));
        QCOMPARE(taps, 1);
        QVERIFY(!item->isPressed());
    }

    void activeEntryTakesThePrimaryColour() {
        MenuItem *item = makeItem();
        QCOMPARE(item->iconColor(), ThemeHelper::iconColor());
        item->setActive(true);
        QCOMPARE(item->iconColor(), ThemeHelper::primaryColor());
        // The bar and the tinted box are drawn at the cell's left edge and in the box.
        const QImage shot = item->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        QCOMPARE(shot.pixelColor(QPoint(1, 28) * dpr).rgb(), ThemeHelper::primaryColor().rgb());
        QVERIFY(shot.pixelColor(QPoint(1, 10) * dpr).rgb() != ThemeHelper::primaryColor().rgb());
    }

    void customIconWinsOverPictureAndGlyph() {
        MenuItem *item = makeItem();
        item->setSvgAsset(QStringLiteral(":/assets/images/svg/game.svg"));
        auto *icon = new QWidget;
        icon->setFixedSize(48, 48);
        item->setCustomIcon(icon);
        QCOMPARE(icon->parentWidget(), item);
        QCOMPARE(icon->geometry(), MenuItem::boxRect());
        QVERIFY(icon->testAttribute(Qt::WA_TransparentForMouseEvents));
        item->setBadgeCount(5);
        // The badge stays above the icon.
        QVERIFY(item->children().indexOf(item->badge()) > item->children().indexOf(icon));
    }
};

KIVO_TEST(TestMenuItem)
#include "test_menu_item.moc"
