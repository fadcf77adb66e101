#include "delivered_sizes.h"
#include "fake_api_server.h"
#include "kit/kit_fixture.h"
#include "test_helpers.h"
#include "test_registry.h"

#include "controls/app_button.h"
#include "images/image_loader.h"
#include "pages/user/widgets/badge/badge_image.h"
#include "pages/user/widgets/badge/badge_selector.h"
#include "pages/user/widgets/badge/badge_tooltip.h"
#include "popups/popup_overlay.h"

#include <QLabel>
#include <QTest>

using namespace kivo;
using namespace kivo::test;

class TestBadges : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;
    ImageLoader images;

    static UserBadge badge(const QString &id) {
        UserBadge b;
        b.id = b.badgeId = id;
        b.title = QStringLiteral("徽章") + id;
        b.createTime = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
        return b;
    }

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    void equipping_data() {
        QTest::addColumn<QStringList>("equipped");
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("equip one") << QStringList{} << QStringList{"a"} << QStringList{"a"};
        QTest::newRow("mixed appends the new one")
            << QStringList{"a"} << QStringList{"a", "b"} << QStringList{"a", "b"};
        QTest::newRow("in picking order") << QStringList{"a"} << QStringList{"c", "b"} << QStringList{"a", "c", "b"};
        QTest::newRow("only worn ones unequip")
            << QStringList{"a", "b", "c"} << QStringList{"c", "a"} << QStringList{"b"};
    }
    void equipping() {
        QFETCH(QStringList, equipped);
        QFETCH(QStringList, picked);
        QFETCH(QStringList, after);
        QCOMPARE(BadgeSelector::equippedAfter(equipped, picked), after);
    }

    void theRowShowsWornBadgesInOwnedOrder() {
        QStringList changed;
        auto *selector = new BadgeSelector(
            {badge("a"), badge("b"), badge("c")}, {}, [&changed](QStringList ids) { changed = ids; }, &images,
            kit->window.get());
        selector->show();
        QVERIFY(selector->hasAddTile());
        QCOMPARE(selector->tiles().size(), 1);

        selector->setBadges(selector->allBadges(), {"c", "a"});
        QVERIFY(!selector->hasAddTile());
        QCOMPARE(selector->tiles().size(), 2);
        QCOMPARE(selector->tiles().first()->objectName(), QStringLiteral("badgeTile"));
        QTRY_VERIFY(selector->tiles().first()->x() < selector->tiles().last()->x());
    }

    void thePickerEquipsAndUnequips() {
        QStringList changed;
        auto *selector = new BadgeSelector(
            {badge("a"), badge("b")}, {"a"}, [&changed](QStringList ids) { changed = ids; }, &images,
            kit->window.get());
        selector->show();
        // Opening from a worn badge picks it, so the button unequips it at once.
        PopupOverlay *tile = selector->tiles().first();
        tile->controller()->showOverlay();
        QTRY_VERIFY(selector->picker());
        auto *action = selector->picker()->findChild<AppButton *>(QStringLiteral("badgePickerAction"));
        QCOMPARE(selector->pickedIds(), QStringList{"a"});
        QCOMPARE(action->options().text, QStringLiteral("取消装备"));
        QVERIFY(action->isActive());

        selector->togglePicked("b");
        QCOMPARE(action->options().text, QStringLiteral("装备徽章"));
        action->options().onPressed();
        QCOMPARE(changed, (QStringList{"a", "b"}));

        selector->togglePicked("a");
        selector->togglePicked("b");
        QVERIFY(selector->pickedIds().isEmpty());
        QCOMPARE(action->options().text, QStringLiteral("取消装备"));
        QVERIFY(!action->isActive());
    }

    // A worn badge's picture is handed to its tile no larger than the tile shows it, in its own proportions; a
    // small one comes at its own size.
    void aWornBadgesPictureIsHeldAtTheSizeItIsShown_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("large");
        QTest::newRow("large and wide") << QSize(3000, 1500) << true;
        QTest::newRow("smaller than the tile") << QSize(12, 6) << false;
    }
    void aWornBadgesPictureIsHeldAtTheSizeItIsShown() {
        QFETCH(QSize, picture);
        QFETCH(bool, large);
        FakeApiServer server;
        QVERIFY(server.listen());
        server.setReply("GET", "/badges/a.png", FakeReply::raw(pngBytes(picture, Qt::darkGreen), 200, "image/png"));
        const QUrl address(server.origin() + "/badges/a.png");
        const DeliveredSizes delivered(images, address);
        UserBadge worn = badge("a");
        worn.link = address.toString();
        auto *selector = new BadgeSelector(
            {worn}, {"a"}, [](QStringList) {}, &images, kit->window.get());
        selector->show();
        QCOMPARE(selector->tiles().size(), 1);
        // The tile's view is built anew as the pointer comes and goes: the picture is looked for as it is now.
        PopupOverlay *tile = selector->tiles().first();
        const auto shownPicture = [tile]() -> BadgeImage * {
            for (auto *image : tile->findChildren<BadgeImage *>())
                if (image->isShowingPicture())
                    return image;
            return nullptr;
        };
        QTRY_VERIFY(shownPicture());
        BadgeImage *shown = shownPicture();
        QCOMPARE(shown->grab().toImage().pixelColor(shown->rect().center()), QColor(Qt::darkGreen));
        const qreal dpr = shown->devicePixelRatioF();
        const int side = qRound(shown->width() * dpr);
        for (const QSize size : delivered.sizes()) // each view of the tile asks alike
            QCOMPARE(size, large ? QSize(side, side / 2) : picture);
    }

    void anEmptyCollectionSaysSo() {
        auto *selector = new BadgeSelector(
            {}, {}, [](QStringList) {}, &images, kit->window.get());
        selector->show();
        selector->tiles().first()->controller()->showOverlay();
        QTRY_VERIFY(selector->picker());
        bool found = false;
        for (QLabel *label : selector->picker()->findChildren<QLabel *>())
            found = found || label->text() == QStringLiteral("暂无徽章数据");
        QVERIFY(found);
    }

    // The picker opens below the tile it belongs to, the badge's card above its icon: neither covers its anchor.
    void popupsKeepClearOfTheirAnchors() {
        auto *selector = new BadgeSelector(
            {badge("a"), badge("b")}, {"a"}, [](QStringList) {}, &images, kit->window.get());
        selector->move(200, 200);
        selector->show();
        PopupOverlay *tile = selector->tiles().first();
        tile->controller()->showOverlay();
        QTRY_VERIFY(selector->picker() && selector->picker()->isVisible());
        const auto top = [this](QWidget *w) { return w->mapTo(kit->window.get(), QPoint(0, 0)).y(); };
        QVERIFY(top(selector->picker()) >= top(tile) + tile->height());
        tile->controller()->hideOverlay();

        auto *icon = new BadgeTooltip({{"title", "早期玩家"}}, &images, kit->window.get());
        icon->move(400, 400);
        icon->show();
        QTest::mouseMove(icon, QPoint(10, 10));
        QTRY_VERIFY(icon->card());
        auto *content = icon->card()->findChild<QWidget *>(QStringLiteral("badgeTooltipCard"));
        QVERIFY(content);
        QTRY_VERIFY(content->isVisible());
        QVERIFY(top(content) + content->height() <= top(icon));
    }

    void tooltipTexts_data() {
        QTest::addColumn<QJsonObject>("badge");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("time");
        QTest::newRow("complete") << QJsonObject{{"title", "早期玩家"}, {"createTime", "2024-03-05T08:00:00"}}
                                  << QStringLiteral("早期玩家") << QStringLiteral("获得时间: 2024-03-05");
        QTest::newRow("zone kept") << QJsonObject{{"title", "t"}, {"createTime", "2024-03-05T23:30:00-05:00"}} << "t"
                                   << QStringLiteral("获得时间: 2024-03-05");
        QTest::newRow("untitled, no time") << QJsonObject{} << QStringLiteral("未知徽章") << QString();
        QTest::newRow("unparsable time") << QJsonObject{{"title", "t"}, {"createTime", "昨天"}} << "t"
                                         << QStringLiteral("获得时间: 昨天");
    }
    void tooltipTexts() {
        QFETCH(QJsonObject, badge);
        QFETCH(QString, title);
        QFETCH(QString, time);
        BadgeTooltip tooltip(badge, &images);
        QCOMPARE(tooltip.title(), title);
        QCOMPARE(tooltip.timeLine(), time);
    }
};

KIVO_TEST(TestBadges)
#include "test_badges.moc"
