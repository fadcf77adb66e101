#include "test_registry.h"

#include "fake_api_server.h"
#include "images/image_loader.h"
#include "kit/kit_fixture.h"
#include "popups/context_menu_entry.h"
#include "popups/context_menu_wrapper.h"
#include "popups/custom_context_menu.h"
#include "popups/custom_context_menu_area.h"
#include "popups/popup_overlay.h"
#include "test_helpers.h"
#include "theme/theme_helper.h"
#include "theme/tokens/presence_colors.h"
#include "tooltips/custom_tooltip.h"
#include "ui/window_input.h"
#include "views/user_avatar.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace kivo;
using kivo::test::FakeApiServer;
using kivo::test::FakeReply;
using kivo::test::KitWindow;

namespace {
QWidget *box(QSize size, QWidget *parent = nullptr) {
    auto *w = new QWidget(parent);
    w->setFixedSize(size);
    return w;
}

QRect inHost(QWidget *w, OverlayHost *host) { return QRect(w->mapTo(host->window(), QPoint(0, 0)), w->size()); }
} // namespace

class TestOverlays : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit;

    // An anchor at a place in the window, wrapped in a popup.
    PopupOverlay *popupAt(QPoint at, QSize anchorSize, QWidget *content, PopupOverlayOptions options) {
        auto *popup = new PopupOverlay(box(anchorSize), content, std::move(options), kit->window.get());
        popup->move(at);
        popup->show();
        return popup;
    }
    static QRect cardBox(PopupOverlay *popup) {
        // The card widget keeps 8 px around its box for the shadow.
        return popup->card()->geometry().adjusted(8, 8, -8, -8);
    }

private slots:
    void init() { kit = std::make_unique<KitWindow>(); }
    void cleanup() { kit.reset(); }

    // --- Avatar ---

    void avatarFallsBackToTheDefaultIcon_data() {
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<bool>("withLoader");
        QTest::newRow("no address") << false << true;
        QTest::newRow("no loader") << true << false;
    }
    void avatarFallsBackToTheDefaultIcon() {
        QFETCH(bool, withAddress);
        QFETCH(bool, withLoader);
        FakeApiServer server;
        QVERIFY(server.listen());
        ImageLoader images;
        UserAvatar avatar(withAddress ? server.origin() + "/u/a.png" : QString(), 40, withLoader ? &images : nullptr,
                          kit->window.get());
        avatar.show();
        QVERIFY(!avatar.isLoading());
        QCOMPARE(server.requestCount("/u/a.png"), 0);
        QVERIFY(!avatar.isShowingPicture());
        const QImage shot = avatar.grab().toImage();
        // The default circle in the card colour.
        QCOMPARE(shot.pixelColor(4, 20).rgb(), ThemeHelper::cardColor().rgb());
    }

    void avatarLoadsPicturesAndSvgByAddress() {
        FakeApiServer server;
        QVERIFY(server.listen());
        QImage red(64, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        server.setReply("GET", "/u/a.png", FakeReply::raw(png, 200, "image/png"));
        server.setReply("GET", "/u/b.SVG",
                        FakeReply::raw("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4'>"
                                       "<rect width='4' height='4' fill='#00ff00'/></svg>",
                                       200, "text/plain"));
        server.setReply("GET", "/u/missing.png", FakeReply::raw("", 404));
        ImageLoader images;

        UserAvatar bitmap(server.origin() + "/u/a.png", 40, &images, kit->window.get());
        QTRY_VERIFY(bitmap.isShowingPicture());
        QVERIFY(images.cached(QUrl(server.origin() + "/u/a.png"))); // through the loader it was handed
        // Cropped to fill the square: the centre is the picture.
        QCOMPARE(bitmap.grab().toImage().pixelColor(20, 20).rgb(), QColor(Qt::red).rgb());

        UserAvatar svg(server.origin() + "/u/b.SVG", 40, &images, kit->window.get());
        QVERIFY(!svg.isShowingPicture()); // the default avatar while it loads
        QTRY_VERIFY(svg.isShowingPicture());
        QCOMPARE(svg.grab().toImage().pixelColor(20, 20).rgb(), QColor(Qt::green).rgb());

        UserAvatar missing(server.origin() + "/u/missing.png", 40, &images, kit->window.get());
        missing.setType("group");
        QTRY_VERIFY(!missing.isLoading());
        QVERIFY(!missing.isShowingPicture());
    }

    void onlineMark_data() {
        QTest::addColumn<int>("online"); // -1 none, 0 offline, 1 online
        QTest::newRow("none") << -1;
        QTest::newRow("offline") << 0;
        QTest::newRow("online") << 1;
    }
    void onlineMark() {
        QFETCH(int, online);
        UserAvatar avatar("", 40, nullptr, kit->window.get());
        if (online >= 0)
            avatar.setOnline(online == 1);
        const QImage shot = avatar.grab().toImage();
        // A 10 px dot in the bottom-right corner: a 2 px card-colour ring around the mark.
        const QColor centre = shot.pixelColor(35, 35);
        const QColor ring = shot.pixelColor(39, 35);
        if (online < 0) {
            QVERIFY(centre.rgb() != tokens::presence().offline.rgb());
            QVERIFY(centre.rgb() != tokens::presence().online.rgb());
            return;
        }
        QCOMPARE(centre.rgb(), (online ? tokens::presence().online : tokens::presence().offline).rgb());
        QCOMPARE(ring.rgb(), ThemeHelper::cardColor().rgb());
        QVERIFY(shot.pixelColor(30, 35).rgb() != centre.rgb()); // outside the 10 px dot
    }

    void avatarTapsOnlyWithAnAction() {
        UserAvatar avatar("", 32, nullptr, kit->window.get());
        avatar.show();
        QCOMPARE(avatar.cursor().shape(), Qt::ArrowCursor);
        int taps = 0;
        avatar.setOnTap([&] { ++taps; });
        QCOMPARE(avatar.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(&avatar, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    // --- Popups ---

    void popupPlacementPerDirection_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("topLeft");
        // Anchor 40 × 40 at (400, 300): bottom centre (420, 340); card 280 × 100.
        QTest::newRow("top") << int(PopupDirection::top) << QPoint() << QPoint(420 - 140, 340 - 10);
        QTest::newRow("right beside the avatar")
            << int(PopupDirection::right) << QPoint(290, 100) << QPoint(440, 340 + 100 - 50);
        QTest::newRow("bottom") << int(PopupDirection::bottom) << QPoint() << QPoint(420 - 140, 340 + 40 - 100);
        QTest::newRow("left") << int(PopupDirection::left) << QPoint() << QPoint(420 - 10, 340 - 50);
    }
    void popupPlacementPerDirection() {
        QFETCH(int, direction);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, topLeft);
        auto *popup =
            popupAt({400, 300}, {40, 40}, box({280, 100}), {.direction = PopupDirection(direction), .offset = offset});
        popup->controller()->showOverlay();
        QVERIFY(popup->card());
        QCOMPARE(cardBox(popup), QRect(topLeft, QSize(280, 100)));
        if (direction == int(PopupDirection::right))
            QCOMPARE(cardBox(popup).left(), inHost(popup->anchor(), kit->host).right() + 1);
    }

    void popupHangingBelowItsAnchor() {
        auto *popup =
            popupAt({100, 50}, {60, 30}, box({200, 458}), {.direction = PopupDirection::bottom, .offset = {-110, 418}});
        popup->controller()->showOverlay();
        QCOMPARE(cardBox(popup).top(), 80);
    }

    void popupStaysInsideTheWindowAndFollowsItsAnchor() {
        auto *popup = popupAt({1240, 680}, {40, 40}, box({280, 200}), {.direction = PopupDirection::bottom});
        popup->controller()->showOverlay();
        const QRect card = cardBox(popup);
        QVERIFY(QRect(0, 0, 1280, 720).contains(card));
        QCOMPARE(card.right() + 1, 1280);

        popup->move(400, 300);
        QTRY_COMPARE(cardBox(popup).topLeft(), QPoint(420 - 140, 340 + 40 - 200));
        popup->hide();
        QTRY_VERIFY(!popup->card()->isVisibleTo(kit->host));
    }

    void tapModeTogglesAndTheBarrierCloses() {
        int shows = 0;
        auto *popup = popupAt({300, 300}, {40, 40}, box({100, 80}),
                              {.direction = PopupDirection::bottom, .tapOutsideToClose = true});
        QObject alive; // the connection ends before what it captures
        connect(popup, &PopupOverlay::shown, &alive, [&] { ++shows; });
        QTest::mouseClick(popup, Qt::LeftButton);
        QVERIFY(popup->controller()->isShown());
        QVERIFY(popup->card());
        QCOMPARE(shows, 1);
        QTest::mouseClick(popup, Qt::LeftButton);
        QVERIFY(!popup->controller()->isShown());
        QVERIFY(!popup->card());

        QTest::mouseClick(popup, Qt::LeftButton);
        QWidget *card = popup->card();
        // A click inside the card never closes it.
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QVERIFY(popup->card());
        // A click on the barrier does, and the controller is ready to show it again.
        QTest::mouseClick(card->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!popup->card());
        QVERIFY(!popup->controller()->isShown());
        popup->controller()->showOverlay();
        QVERIFY(popup->card());
        QCOMPARE(shows, 2 + 0 + 1);
    }

    void hoverModeShowsWhileThePointerIsOnTheAnchor() {
        auto *popup =
            popupAt({300, 300}, {40, 40}, box({100, 80}), {.direction = PopupDirection::right, .hoverMode = true});
        QTest::mouseClick(popup, Qt::LeftButton);
        QVERIFY(!popup->card()); // taps do nothing
        QEnterEvent enter(QPointF(5, 5), QPointF(305, 305), QPointF(305, 305));
        QApplication::sendEvent(popup, &enter);
        QVERIFY(popup->card());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(popup, &leave);
        QVERIFY(!popup->card());
    }

    void controllerBeforeItsPopupAndBuiltContent() {
        PopupOverlayController controller;
        controller.showOverlay();
        QVERIFY(!controller.isShown());

        std::function<void()> hideFromContent;
        auto *popup = popupAt({300, 300}, {40, 40}, nullptr,
                              {.direction = PopupDirection::bottom,
                               .controller = &controller,
                               .contentBuilder = [&](std::function<void()> hide) {
                                   hideFromContent = hide;
                                   return box({120, 60});
                               }});
        controller.showOverlay();
        QVERIFY(controller.isShown());
        QCOMPARE(cardBox(popup).size(), QSize(120, 60));
        hideFromContent();
        QVERIFY(!controller.isShown());
        QVERIFY(!popup->card());

        // Gone with its view; the controller does nothing after that.
        controller.showOverlay();
        delete popup;
        const auto cards = kit->host->findChildren<QWidget *>("popupCard");
        QVERIFY(std::none_of(cards.begin(), cards.end(), [this](QWidget *c) { return c->isVisibleTo(kit->host); }));
        controller.hideOverlay();
        controller.showOverlay();
    }

    // --- Tooltips ---

    void tooltipMarginsFromTheOffset_data() {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QMargins>("margins");
        QTest::newRow("usual") << QPoint(0, 16) << QMargins(0, 0, 0, 0);
        QTest::newRow("to the left") << QPoint(-200, 14) << QMargins(0, 0, 200, 0);
        QTest::newRow("to the right") << QPoint(30, 14) << QMargins(30, 0, 30, 0);
    }
    void tooltipMarginsFromTheOffset() {
        QFETCH(QPoint, offset);
        QFETCH(QMargins, margins);
        CustomTooltip tip("设置", box({32, 32}, kit->window.get()), false, offset);
        QCOMPARE(tip.margins(), margins);
        QCOMPARE(tip.verticalOffset(), offset.y());
    }

    void tooltipShowsOnHoverAboveByPreference() {
        auto *button = box({32, 32}, kit->window.get());
        button->move(600, 400);
        button->show();
        auto *tip = new CustomTooltip("设置", button, false, {0, 16});
        QEnterEvent enter(QPointF(5, 5), QPointF(605, 405), QPointF(605, 405));
        QApplication::sendEvent(button, &enter);
        QTRY_VERIFY(tip->bubble());
        auto *bubble = tip->bubble();
        QCOMPARE(bubble->objectName(), QStringLiteral("customTooltip"));
        // Above: its bottom 16 px over the button's centre, centred on it.
        QCOMPARE(bubble->geometry().bottom() + 1, 416 - 16);
        QVERIFY(qAbs(bubble->geometry().center().x() - 616) <= 1);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QTRY_VERIFY(!tip->bubble());
    }

    void tooltipStandsOutOnACard_data() {
        QTest::addColumn<ThemeType>("theme");
        QTest::newRow("dark") << ThemeType::dark;
        QTest::newRow("light") << ThemeType::light;
    }
    void tooltipStandsOutOnACard() {
        // Tooltips share the card colour, and the rows that carry them often sit on a card.
        QFETCH(ThemeType, theme);
        ThemeProvider::instance().setThemeType(theme);
        const auto restore = qScopeGuard([] { ThemeProvider::instance().setThemeType(ThemeType::dark); });
        auto *card = box({600, 300}, kit->window.get());
        card->setAutoFillBackground(true);
        QPalette palette = card->palette();
        palette.setColor(QPalette::Window, ThemeHelper::cardColor());
        card->setPalette(palette);
        card->move(300, 200);
        card->show();
        kit->host->raise();
        auto *row = box({200, 24}, card);
        row->move(200, 200);
        row->show();
        auto *tip = new CustomTooltip("运行内存占用过高可能会导致游戏卡顿", row, false, {0, 16});
        QEnterEvent enter(QPointF(5, 5), QPointF(605, 605), QPointF(605, 605));
        QApplication::sendEvent(row, &enter);
        QTRY_VERIFY(tip->bubble());
        const QRect bubble = tip->bubble()->geometry();
        QVERIFY(QRect(card->mapTo(kit->window.get(), QPoint(0, 0)), card->size()).contains(bubble));
        QTRY_VERIFY(tip->bubble()->isVisibleTo(kit->window.get()) && kit->host->passiveLayer()->isVisible());
        const QImage shot = kit->window->grab().toImage();
        const QColor cardColour = ThemeHelper::cardColor();
        const auto differs = [&](QPoint at) {
            const QColor c = shot.pixelColor(at);
            return std::abs(c.red() - cardColour.red()) + std::abs(c.green() - cardColour.green()) +
                       std::abs(c.blue() - cardColour.blue()) >=
                   24;
        };
        // The box's edges are seen against the card; its inside is the card colour.
        QVERIFY(differs(QPoint(bubble.center().x(), bubble.top())));
        QVERIFY(differs(QPoint(bubble.center().x(), bubble.bottom())));
        QVERIFY(differs(QPoint(bubble.left(), bubble.center().y())));
        QVERIFY(!differs(QPoint(bubble.left() + 3, bubble.top() + 3)));
    }

    void tooltipKeepsOffTheEdgesAndFlipsWhenItDoesNotFit() {
        // A point of an anchor: the offset alone decides.
        const auto at = [](QPointF centre) { return QRectF(centre, QSizeF(0, 0)); };
        // Preferring below at the bottom edge: it goes above.
        const QPoint above = CustomTooltip::position({1280, 720}, {60, 24}, at({640, 710}), 16, true);
        QCOMPARE(above.y(), 710 - 16 - 24);
        // Near the left edge: 10 px in.
        QCOMPARE(CustomTooltip::position({1280, 720}, {60, 24}, at({5, 300}), 16, true).x(), 10);
        QCOMPARE(CustomTooltip::position({1280, 720}, {60, 24}, at({1278, 300}), 16, true).x(), 1280 - 10 - 60);
    }

    // Shown on its anchor, the tooltip lies beside it, never over it, whatever offset its place asks for: a bubble
    // over its button took the press meant for the button.
    void tooltipNeverCoversItsAnchor_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("preferBelow");
        QTest::newRow("no offset, above") << QRect(600, 400, 32, 32) << 0 << false;
        QTest::newRow("no offset, below") << QRect(600, 400, 32, 32) << 0 << true;
        QTest::newRow("small offset, above") << QRect(600, 400, 32, 32) << 8 << false;
        QTest::newRow("half the height") << QRect(600, 400, 32, 32) << 16 << false;
        QTest::newRow("under half a tall row") << QRect(600, 400, 200, 56) << 14 << true;
        QTest::newRow("negative offset") << QRect(600, 400, 32, 32) << -20 << false;
        QTest::newRow("odd height") << QRect(600, 400, 33, 33) << 0 << false;
        QTest::newRow("flipped below at the top edge") << QRect(600, 4, 32, 32) << 0 << false;
        QTest::newRow("flipped above at the bottom edge") << QRect(600, 690, 32, 24) << 4 << true;
        QTest::newRow("far offset") << QRect(600, 400, 32, 32) << 40 << false;
    }
    void tooltipNeverCoversItsAnchor() {
        QFETCH(QRect, anchor);
        QFETCH(int, offset);
        QFETCH(bool, preferBelow);
        auto *button = box(anchor.size(), kit->window.get());
        button->move(anchor.topLeft());
        button->show();
        auto *tip = new CustomTooltip("发送消息", button, preferBelow, {0, offset});
        QEnterEvent enter(QPointF(5, 5), QPointF(anchor.topLeft() + QPoint(5, 5)),
                          QPointF(anchor.topLeft() + QPoint(5, 5)));
        QApplication::sendEvent(button, &enter);
        QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
        const QRect bubble = inHost(tip->bubble(), kit->host);
        QVERIFY2(!bubble.intersects(anchor), qPrintable(QStringLiteral("bubble %1,%2 %3x%4")
                                                            .arg(bubble.x())
                                                            .arg(bubble.y())
                                                            .arg(bubble.width())
                                                            .arg(bubble.height())));
        // Beside it: as far from its centre as the offset asks, or touching it when that would reach over it.
        const qreal reach = std::max<qreal>(offset, anchor.height() / 2.0);
        const bool below = bubble.top() > anchor.center().y();
        if (below)
            QVERIFY(qAbs(bubble.top() - (anchor.top() + anchor.height() / 2.0 + reach)) <= 1);
        else
            QVERIFY(qAbs(bubble.bottom() + 1 - (anchor.top() + anchor.height() / 2.0 - reach)) <= 1);
    }

    // The bubble takes no input: a press where it lies reaches the control beneath it.
    void tooltipLetsPressesThrough() {
        auto *anchor = box({32, 32}, kit->window.get());
        anchor->move(600, 400);
        anchor->show();
        int pressed = 0;
        auto *beneath = new QPushButton(QStringLiteral("下面的按钮"), kit->window.get());
        beneath->setGeometry(560, 340, 120, 56);
        beneath->show();
        QObject alive; // the connection ends before what it captures
        connect(beneath, &QPushButton::clicked, &alive, [&pressed] { ++pressed; });
        auto *tip = new CustomTooltip("设置", anchor, false, {0, 16});
        QEnterEvent enter(QPointF(5, 5), QPointF(605, 405), QPointF(605, 405));
        QApplication::sendEvent(anchor, &enter);
        QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
        QCoreApplication::processEvents(); // the host settles its input region
        const QRect bubble = inHost(tip->bubble(), kit->host);
        QVERIFY(QRect(560, 340, 120, 56).contains(bubble.center()));
        QVERIFY(test::clickWhereShown(kit->window.get(), bubble.center()));
        QCOMPARE(pressed, 1);
    }

    void tooltipGoesWhenItsWindowIsCovered_data() {
        QTest::addColumn<QString>("cover");
        QTest::newRow("an overlay opens") << "overlay";
        QTest::newRow("the window is deactivated") << "deactivate";
    }
    void tooltipGoesWhenItsWindowIsCovered() {
        QFETCH(QString, cover);
        auto *anchor = box({32, 32}, kit->window.get());
        anchor->move(600, 400);
        anchor->show();
        auto *tip = new CustomTooltip("设置", anchor, false, {0, 16});
        QEnterEvent enter(QPointF(5, 5), QPointF(605, 405), QPointF(605, 405));
        QApplication::sendEvent(anchor, &enter);
        QTRY_VERIFY(tip->bubble() && tip->bubble()->isVisible());
        if (cover == "overlay") {
            auto *panel = box({300, 200});
            kit->host->addOverlay(panel);
            panel->show();
        } else {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(kit->window.get(), &deactivate);
        }
        QTRY_VERIFY(!tip->bubble());
    }

    // --- Context menus ---

    void menuIsKeptInsideTheWindow_data() {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QRect>("expected");
        // Two 36 px entries with 6 px of padding above and below: 84 px high.
        QTest::newRow("inside") << QPoint(200, 200) << QRect(200, 200, 180, 84);
        QTest::newRow("near the right edge") << QPoint(1180, 200) << QRect(1100, 200, 180, 84);
        QTest::newRow("near the bottom edge") << QPoint(200, 700) << QRect(200, 636, 180, 84);
    }
    void menuIsKeptInsideTheWindow() {
        QFETCH(QPoint, position);
        QFETCH(QRect, expected);
        auto task = showCustomContextMenu(
            [](CustomContextMenu *menu) {
                return QList<QWidget *>{new ContextMenuEntry("edit", "重命名", {}, menu),
                                        new ContextMenuEntry("delete", "删除好友", {}, menu, true)};
            },
            kit->window.get(), position);
        auto *menu = qobject_cast<CustomContextMenu *>(OverlayDialog::openDialogs(kit->host).value(0));
        QVERIFY(menu);
        QCOMPARE(menu->panel()->geometry(), expected);
        menu->close();
        test::await(std::move(task));
    }

    void menuGlidesToANewPlace() {
        auto task = showCustomContextMenu(
            [](CustomContextMenu *menu) {
                return QList<QWidget *>{new ContextMenuEntry("edit", "重命名", {}, menu),
                                        new ContextMenuEntry("delete", "删除好友", {}, menu, true)};
            },
            kit->window.get(), QPoint(200, 600));
        auto *menu = qobject_cast<CustomContextMenu *>(OverlayDialog::openDialogs(kit->host).value(0));
        QVERIFY(menu);
        QCOMPARE(menu->panel()->geometry(), QRect(200, 600, 180, 84));
        QTRY_VERIFY(menu->isVisible());
        // The window gets shorter: the menu moves up to stay inside, gliding from where it was.
        kit->host->resize(1280, 650);
        QCOMPARE(menu->size(), QSize(1280, 650));
        QCOMPARE(menu->panel()->y(), 600);
        QTRY_COMPARE(menu->panel()->geometry(), QRect(200, 566, 180, 84));
        menu->close();
        test::await(std::move(task));
    }

    void outsideClickDismissesOnceAndEntriesDoNot() {
        int dismissals = 0;
        QStringList done;
        auto builder = [&](CustomContextMenu *menu) {
            return QList<QWidget *>{new ContextMenuEntry(
                "edit", "重命名", [&] { done << "rename"; }, menu)};
        };
        auto task = showCustomContextMenu(builder, kit->window.get(), {300, 300}, [&] { ++dismissals; });
        auto *menu = OverlayDialog::openDialogs(kit->host).value(0);
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!test::await(std::move(task)).isValid());
        QCOMPARE(dismissals, 1);

        auto second = showCustomContextMenu(builder, kit->window.get(), {300, 300}, [&] { ++dismissals; });
        auto *menu2 = qobject_cast<CustomContextMenu *>(OverlayDialog::openDialogs(kit->host).last());
        QTRY_VERIFY(menu2->isVisible());
        QTest::mouseClick(menu2->entries().first(), Qt::LeftButton);
        test::await(std::move(second));
        QCOMPARE(done, QStringList{"rename"});
        QCOMPARE(dismissals, 1);
    }

    // An overlay that closes gives the input back at once: a click queued right behind the one that closed it
    // reaches the page below, not the place the overlay left.
    void aClickRightAfterAnOverlayClosesReachesThePage() {
        auto *button = new QPushButton(QStringLiteral("下面的按钮"), kit->window.get());
        button->setGeometry(200, 200, 160, 40);
        button->show();
        int clicks = 0;
        QObject alive; // the connection ends before what it captures
        connect(button, &QPushButton::clicked, &alive, [&] { ++clicks; });
        auto *overlay = box({300, 200});
        kit->host->addOverlay(overlay);
        overlay->move(100, 100);
        overlay->show();
        QTRY_VERIFY(kit->host->isVisible());
        const QPoint onButton = button->geometry().center();
        QCOMPARE(kit->window->childAt(onButton), overlay);

        overlay->hide(); // no turn of the event loop before the next click
        QTest::mouseClick(kit->window->windowHandle(), Qt::LeftButton, {}, onButton);
        QCOMPARE(clicks, 1);
    }

    void rightPressOnAnAreaOpensTheMenuAtThePointer() {
        auto *label = new QLabel("好友");
        label->setFixedSize(200, 40);
        auto *area = new CustomContextMenuArea(
            label, [](CustomContextMenu *menu) { return QList<QWidget *>{new ContextMenuEntry("", "置顶", {}, menu)}; },
            180, 6);
        auto *wrapper = new ContextMenuWrapper(area, kit->window.get());
        wrapper->move(1100, 100);
        wrapper->show();
        QCOMPARE(wrapper->child(), area);

        QTest::mouseClick(label, Qt::LeftButton, {}, {10, 10});
        QVERIFY(OverlayDialog::openDialogs(kit->host).isEmpty());
        QTest::mousePress(label, Qt::RightButton, {}, {80, 10});
        auto *menu = qobject_cast<CustomContextMenu *>(OverlayDialog::openDialogs(kit->host).value(0));
        QVERIFY(menu);
        // 100 px from the right edge: the 180 px menu ends at the edge.
        QCOMPARE(menu->position(), QPoint(1180, 110));
        QCOMPARE(menu->panel()->geometry().right() + 1, 1280);
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(menu->isClosing());
    }
};

KIVO_TEST(TestOverlays)
#include "test_overlays.moc"
